#!/usr/bin/env bash
# What the gate of every procedure and the access records cost a call, as a
# workstation's login logged in as an operator, beside the floor measured in
# the same run: the procedure's own work done bare by the owner (the same
# query, or the same credit's update and insert), with no gate and no
# record. Then what the access records take on disk.
#   bench/access_cost.sh
# Environment: TOLVANE_BENCH_DIR (the private PostgreSQL cluster, default
# build-bench/accessdb), TOLVANE_ACCESS_CUSTOMERS (default 100000),
# TOLVANE_ACCESS_REPS (calls of each kind, default 1000; the list a tenth of
# that), TOLVANE_PG_FSYNC (on unless set).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${TOLVANE_BENCH_DIR:-$root/build-bench/accessdb}"
customers="${TOLVANE_ACCESS_CUSTOMERS:-100000}"
reps="${TOLVANE_ACCESS_REPS:-1000}"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

mkdir -p "$dir"
dir="$(cd "$dir" && pwd -P)"
"$root/scripts/pg-cluster.sh" start "$dir/pg" >/dev/null
eval "$("$root/scripts/pg-cluster.sh" env "$dir/pg")"
for role in "tolvane_owner LOGIN" "tolvane_consoles NOLOGIN" "tolvane LOGIN IN ROLE tolvane_consoles"; do
    if [[ "$(psql -XtAq -d postgres -c "SELECT 1 FROM pg_roles WHERE rolname = '${role%% *}'")" != 1 ]]; then
        psql -Xq -d postgres -c "CREATE ROLE $role"
    fi
done
db=tolvane_access
dropdb --if-exists --force "$db" 2>/dev/null
"$root/database/tolvane-db" create --owner tolvane_owner --consoles tolvane_consoles --demo "$db" >/dev/null
PGUSER=tolvane_owner psql -Xq -d "$db" -v customers="$customers" \
    -f "$root/database/postgresql/large/customers.sql" >/dev/null
psql -Xq -d "$db" -c "VACUUM ANALYZE"
customer="$(psql -XtAq -d "$db" -c "SELECT min(customer_code) FROM customers")"

# The median of psql's \timing lines of `count` statements, in ms.
median() { # user count statement
    {
        [[ "$1" == tolvane ]] && echo "SELECT bp_Login('demo', 'demo1234', 'bench') \\g /dev/null"
        echo "\\timing on"
        for ((i = 0; i < $2; i++)); do echo "$3 \\g /dev/null"; done
    } | psql -XqtA -U "$1" -d "$db" | grep '^Time:' | sort -n -k2 |
        awk '{a[NR] = $2} END {printf "%.3f", a[int((NR + 1) / 2)]}'
}

row() { # label console floor
    awk -v l="$1" -v c="$2" -v f="$3" \
        'BEGIN {printf "| %s | %.3f ms | %.3f ms | %+.3f ms | %.2f |\n", l, c, f, c - f, c / f}'
}

records_before="$(psql -XtAq -d "$db" -c "SELECT count(*) FROM access_log")"
list_reps=$((reps / 10 > 3 ? reps / 10 : 3))
echo "| call ($customers customers) | console (gate and record) | floor (the owner's bare work) | added | ratio |"
echo "|---|---|---|---|---|"
row "the customer list" \
    "$(median tolvane "$list_reps" "SELECT * FROM bp_SelectCustomer()")" \
    "$(median tolvane_owner "$list_reps" "SELECT c.customer_code, c.customer_name, c.mobile, c.use_count, coalesce(n.calls, 0)::integer, c.point_balance, c.registered_at, c.last_used_at, c.address, c.memo, c.email FROM customers c LEFT JOIN (SELECT k.customer_code, count(*) AS calls FROM calls k GROUP BY k.customer_code) n ON n.customer_code = c.customer_code ORDER BY c.customer_code")"
row "one customer's calls" \
    "$(median tolvane "$reps" "SELECT * FROM bp_SelectCustomerCallList($customer)")" \
    "$(median tolvane_owner "$reps" "SELECT k.shop_code, s.shop_name, k.customer_phone, k.shop_phone, k.called_at FROM calls k JOIN shops s ON s.shop_code = k.shop_code WHERE k.customer_code = $customer ORDER BY k.called_at DESC, k.call_code DESC")"
row "a points credit" \
    "$(median tolvane "$reps" "SELECT bp_SetCustomerCash($customer, 1, 'bench')")" \
    "$(median tolvane_owner "$reps" "WITH c AS (UPDATE customers SET point_balance = point_balance + 1 WHERE customer_code = $customer RETURNING point_balance) INSERT INTO point_movements (customer_code, amount, balance, memo) SELECT $customer, 1, point_balance, 'bench' FROM c")"
psql -XtAq -d "$db" -v before="$records_before" <<'SQL'
SELECT format('Access records written: %s; on disk with their index and seals: %s bytes a record.',
              count(*) - :before,
              round((pg_total_relation_size('access_log') + pg_total_relation_size('access_log_seals'))
                    / greatest(count(*), 1)::numeric))
  FROM access_log;
SQL
