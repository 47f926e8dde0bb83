#!/usr/bin/env bash
# The big-list table: the shop and customer lists loaded, sorted and
# filtered by the console at each size, beside the floors measured in the
# same run (a bare bound-column fetch of the same procedure, std::stable_sort
# of the raw keys, a bare case-insensitive scan) and the ratio between them.
#   bench/run.sh [SIZE...]            default: 10000 100000 1000000
#   bench/run.sh reports              the statistics reports alone
#   bench/run.sh crowd                many console sessions on one database
#                                     at once (see below), alone
# After the lists (or alone), the statistics: two years of history
# (large/history.sql: TOLVANE_BENCH_CALLS calls, default 4000000, and
# TOLVANE_BENCH_PAYMENTS payments, default 2000000) and each report over a
# year beside the same report over a day.
# Environment: TOLVANE_BENCH_BUILD (build folder, default build-bench),
# TOLVANE_BENCH_REPS (repetitions, default 5), TOLVANE_BENCH_DIR (the private
# PostgreSQL cluster, default <build>/benchdb; its database is made again on
# every run). Raw samples go to <build>/bench-samples.txt.
# The crowd: TOLVANE_CROWD_SESSIONS sessions (default 50) running an
# operator's mix together for TOLVANE_CROWD_SECONDS (default 30), beside one
# session alone for TOLVANE_CROWD_ALONE_SECONDS (default 10), on the
# reference database grown to TOLVANE_CROWD_SHOPS shops and
# TOLVANE_CROWD_CUSTOMERS customers (default 10000 each) in its own database
# tolvane_crowd; TOLVANE_CROWD_HOT (default 3) shops and customers take every
# session's credits. Both phases run twice, as long each time: first with the
# change history recorded, as in production, then with its triggers off on
# tolvane_crowd (on again at the end), for the cost of recording. Fails when
# a call failed or a check did not hold.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOLVANE_BENCH_BUILD:-$root/build-bench}"
reps="${TOLVANE_BENCH_REPS:-5}"
sizes=("$@")
mode=lists
if [[ "${1:-}" == crowd ]]; then
    mode=crowd
    sizes=()
elif [[ "${1:-}" == reports ]]; then
    sizes=()
elif [[ ${#sizes[@]} -eq 0 ]]; then
    sizes=(10000 100000 1000000)
fi
history_calls="${TOLVANE_BENCH_CALLS:-4000000}"
history_payments="${TOLVANE_BENCH_PAYMENTS:-2000000}"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

"$root/scripts/install-deps.sh" console bench
# Built like the console (RelWithDebInfo), its programs only.
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTOLVANE_BUILD_BENCH=ON >/dev/null
else
    cmake -S "$root" -B "$build" -DTOLVANE_BUILD_BENCH=ON >/dev/null
fi
if [[ $mode == crowd ]]; then
    cmake --build "$build" --target measure_crowd >/dev/null
else
    cmake --build "$build" --target measure_lists bare_fetch measure_reports >/dev/null
fi

dir="${TOLVANE_BENCH_DIR:-$build/benchdb}"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd -P)"
TOLVANE_PG_FSYNC=off "$root/scripts/pg-cluster.sh" start "$dir/pg"
eval "$("$root/scripts/pg-cluster.sh" env "$dir/pg")"
# The service's roles: the owner, the consoles' group (procedures only) and
# a workstation's login in it.
for role in "tolvane_owner LOGIN" "tolvane_consoles NOLOGIN" "tolvane LOGIN IN ROLE tolvane_consoles"; do
    if [[ "$(psql -XtAq -d postgres -c "SELECT 1 FROM pg_roles WHERE rolname = '${role%% *}'")" != 1 ]]; then
        psql -Xq -d postgres -c "CREATE ROLE $role"
    fi
done
db=tolvane_bench
[[ $mode == crowd ]] && db=tolvane_crowd
echo "Making the benchmark database in $dir…" >&2
dropdb --if-exists --force "$db"
"$root/database/tolvane-db" create --owner tolvane_owner --consoles tolvane_consoles --demo "$db" >/dev/null

# The programs never see the operator's profile or files.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime"
chmod 700 "$home/runtime"
settings="$home/Tolvane.ini"
(
    umask 077
    cat >"$settings" <<INI
[database]
profile=postgresql
driver=PostgreSQL Unicode
server=$PGHOST
port=$PGPORT
login=tolvane
name=$db

[clock]
synchronise=false
INI
)
connection="Driver={PostgreSQL Unicode};Servername=$PGHOST;Port=$PGPORT;Database=$db;Username=tolvane;"
private_env=(env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen
    TOLVANE_BENCH_SETTINGS="$settings")

count() { psql -XtAq -d "$db" -c "SELECT count(*) FROM $1"; }
grow() { # table variable target script
    local have
    have="$(count "$1")"
    if ((have < $3)); then
        PGUSER=tolvane_owner psql -Xq -d "$db" -v ON_ERROR_STOP=1 -v "$2=$(($3 - have))" \
            -f "$root/database/postgresql/large/$4.sql" >/dev/null
    fi
}

# The window while a list loads: its longest stall, the same for the list
# read again while sorted by name and filtered, and (customers) a read ended
# halfway as Esc ends it until the session answers again; a sample whose
# call failed is dropped.
measure_while_loading() { # size list
    local action
    for action in stall stall-sorted; do
        "${private_env[@]}" "$build/bench/measure_lists" "$2" "$action" 2>/dev/null |
            sed "s/^/$1 $2 console /" >>"$samples"
    done
    [[ $2 == customers ]] || return 0
    "${private_env[@]}" "$build/bench/measure_lists" "$2" cancel 2>/dev/null |
        awk -v p="$1 $2 console" '{ line[NR] = $0 } $1 == "cancel_answered" { ok = $2 == 1 }
            END { for (i = 1; i <= NR; ++i) if (ok || line[i] !~ /^cancel/) print p " " line[i] }' \
            >>"$samples"
}

# The window's thread during a first click on a text column's header and a
# filter keystroke: its longest stretch without an event, beside the same
# probe over the idle window.
measure_gaps() { # size list
    local action
    for action in sort-text-gap filter-gap; do
        "${private_env[@]}" "$build/bench/measure_lists" "$2" "$action" 2>/dev/null |
            awk -v p="$1 $2 console" '$1 ~ /-gap_/ { print p " " $0 }' >>"$samples"
    done
}

if [[ $mode == crowd ]]; then
    grow shops shops "${TOLVANE_CROWD_SHOPS:-10000}" shops
    grow customers customers "${TOLVANE_CROWD_CUSTOMERS:-10000}" customers
    psql -Xq -d "$db" -c "VACUUM ANALYZE" >/dev/null
    log="$dir/pg/server.log"
    log_from=$(($(stat -c %s "$log" 2>/dev/null || echo 0) + 1))
    status=0
    "${private_env[@]}" TOLVANE_CROWD_HOT="${TOLVANE_CROWD_HOT:-3}" "$build/bench/measure_crowd" \
        "${TOLVANE_CROWD_SESSIONS:-50}" "${TOLVANE_CROWD_SECONDS:-30}" \
        "${TOLVANE_CROWD_ALONE_SECONDS:-10}" 2>"$build/crowd-log.txt" || status=$?
    # What the server said meanwhile: deadlocks, lock timeouts, errors.
    errors="$(tail -c "+$log_from" "$log" 2>/dev/null | grep -E 'ERROR|FATAL|deadlock' || true)"
    if [[ -n "$errors" ]]; then
        echo
        echo "The server's log during the run (errors, last 20):"
        tail -n 20 <<<"$errors"
    fi
    exit "$status"
fi

samples="$build/bench-samples.txt"
: >"$samples"
for size in "${sizes[@]+"${sizes[@]}"}"; do
    echo "Growing the lists to $size rows…" >&2
    grow shops shops "$size" shops
    grow customers customers "$size" customers
    psql -Xq -d "$db" -c "VACUUM ANALYZE" >/dev/null
    for list in shops customers; do
        echo "Measuring $list at $size rows ($reps repetitions)…" >&2
        for ((rep = 1; rep <= reps; ++rep)); do
            "${private_env[@]}" "$build/bench/bare_fetch" "$connection" "$list" |
                sed "s/^/$size $list floor /" >>"$samples"
            # The same rows as the console reads them from PostgreSQL: through
            # a cursor, a few thousand at a time.
            "${private_env[@]}" "$build/bench/bare_fetch" "${connection}UseDeclareFetch=1;Fetch=4096;" \
                "$list" cursor | sed "s/^/$size $list cursor /" >>"$samples"
            for action in sort-number sort-text filter reload-kept; do
                "${private_env[@]}" "$build/bench/measure_lists" "$list" "$action" 2>/dev/null |
                    sed "s/^/$size $list console /" >>"$samples"
            done
            measure_while_loading "$size" "$list"
            measure_gaps "$size" "$list"
        done
    done
done

# The statistics over two years of history: each report over a year (the 365
# whole days that end yesterday, as the view sends them; and from 13:30 to
# 09:15, with part-days at both ends) beside the same report over yesterday.
echo "Adding two years of history ($history_calls calls, $history_payments payments)…" >&2
started=$SECONDS
PGUSER=tolvane_owner psql -Xq -d "$db" -v ON_ERROR_STOP=1 -v calls="$history_calls" \
    -v payments="$history_payments" -v days=730 \
    -f "$root/database/postgresql/large/history.sql" >/dev/null
echo "History added in $((SECONDS - started)) s." >&2
psql -Xq -d "$db" -c "VACUUM ANALYZE" >/dev/null
day="$(psql -XtAq -d "$db" -c "SELECT current_date - 1")"
declare -A history_rows=(["calls"]="$(count calls)" ["payments"]="$(count payments)")
for report in calls payments; do
    n="${history_rows[$report]}"
    echo "$n $report-report floor rows $n" >>"$samples"
    echo "Measuring the $report report over $n rows ($reps repetitions)…" >&2
    for ((rep = 1; rep <= reps; ++rep)); do
        "${private_env[@]}" "$build/bench/measure_reports" "$report" "$day" 2>/dev/null |
            awk -v p="$n $report-report" '$1 == "day_ms" { print p " floor " $0; next }
                                            $1 != "rows" { print p " console " $0 }' >>"$samples"
    done
done
# The year's figures beside the same figures counted from the rows themselves.
checks="$build/bench-checks.txt"
PGUSER=tolvane_owner psql -XtAq -d "$db" -v ON_ERROR_STOP=1 \
    -v year="$(date -d "$day -364 days" +%F)" -v parts="$(date -d "$day -365 days" +%F) 13:30:00" \
    -v day="$day" >"$checks" <<'SQL'
WITH periods (label, s, e) AS (
    VALUES ('a year', :'year', :'day' || ' 23:59:59'),
           ('a year with part-day ends', :'parts', :'day' || ' 09:15:00')
)
SELECT format('%s report, %s (%s to %s): %s', report, label, s, e,
              CASE WHEN reported = counted THEN 'the same rows as counting the rows themselves'
                   ELSE 'DIFFERENT from counting the rows: ' || reported || ' / ' || counted
              END)
  FROM periods,
       LATERAL (VALUES
           ('calls',
            (SELECT string_agg(r::text, ';') FROM bp_ReportCallList(s, e) r),
            (SELECT string_agg(ROW(t.code, t.name, t.calls)::text, ';'
                               ORDER BY t.display_order, t.code)
               FROM (SELECT c.code::integer, c.name,
                            (SELECT count(*)::integer
                               FROM calls k JOIN shops h ON h.shop_code = k.shop_code
                              WHERE h.category_code = c.code
                                AND k.called_at BETWEEN s::timestamp(0) AND e::timestamp(0)),
                            c.display_order
                       FROM categories c) t (code, name, calls, display_order))),
           ('payments',
            (SELECT string_agg(r::text, ';') FROM bp_ReportCashList(s, e) r),
            (SELECT string_agg(ROW(t.code, t.name, t.amount, t.payments)::text, ';'
                               ORDER BY t.display_order, t.code)
               FROM (SELECT c.code::integer, c.name, coalesce(sum(p.amount), 0)::bigint,
                            count(p.payment_code)::integer, c.display_order
                       FROM categories c
                       LEFT JOIN shops h ON h.category_code = c.code
                       LEFT JOIN payments p
                              ON p.shop_code = h.shop_code
                             AND p.paid_at BETWEEN s::timestamp(0) AND e::timestamp(0)
                      GROUP BY c.code, c.name, c.display_order) t
                    (code, name, amount, payments, display_order)))
       ) AS r (report, reported, counted);
SQL

/usr/bin/python3 - "$samples" <<'PY'
import math, statistics, sys
from collections import defaultdict

samples = defaultdict(list)
rows = {}
for line in open(sys.argv[1]):
    size, lst, side, key, value = line.split()
    if key == "rows" and side == "floor":
        rows[(int(size), lst)] = int(value)
    samples[(int(size), lst, side, key)].append(float(value))

figures = [  # label, console key, floor side, floor key, target, cost unit
    ("load (call, fetch, records, grid)", "load_ms", "floor", "load_ms", 1.3, "n"),
    ("load, processor time (every thread)", "load_cpu_ms", "floor", "load_cpu_ms", None, "n"),
    ("peak memory after the load (MB)", "peak_kb", "floor", "peak_kb", 1.5, None),
    ("peak memory, floor read through a cursor (MB)", "peak_kb", "cursor", "peak_kb", None, None),
    ("peak memory above the process before the load (MB)", "list_kb", "floor", "list_kb", 1.3, None),
    ("read again (call, fetch, records, grid)", "again_ms", "floor", "load_ms", 1.3, "n"),
    ("read again, processor time (every thread, the old list freed)", "again_cpu_ms", "floor", "load_cpu_ms", None, "n"),
    ("peak memory after a read again (MB)", "again_peak_kb", "floor", "peak_kb", 1.5, None),
    ("sort, number column (first click)", "sort-number_ms", "console", "sort-number_floor_ms", 3.0, "nlogn"),
    ("sort, text column (first click)", "sort-text_ms", "console", "sort-text_floor_ms", 1.5, "nlogn"),
    ("filter, one keystroke", "filter_ms", "console", "filter_floor_ms", 1.3, "n"),
    ("reload keeping the selected row's place", "reload-kept_ms", "console", "reload_ms", None, "n"),
    # A target in ms bounds the console's own figure, not the ratio.
    ("longest stretch without an event, first-click sort (text column)", "sort-text-gap_ms", "console", "sort-text-gap_floor_ms", (100, "ms"), None),
    ("longest stretch without an event, filter keystroke", "filter-gap_ms", "console", "filter-gap_floor_ms", (100, "ms"), None),
    ("longest stretch without an event during the load", "stall_ms", "console", "stall_floor_ms", (100, "ms"), None),
    ("the same, the list read again sorted by name and filtered", "stall-sorted_ms", "console", "stall-sorted_floor_ms", (100, "ms"), None),
    ("a read cancelled halfway: Esc until the session answers a call", "cancel_ms", "console", "cancel_floor_ms", (200, "ms"), None),
    ("a year's report / a day's report", "year_ms", "floor", "day_ms", 2.0, None),
    ("a year with part-day ends / a day's report", "year_parts_ms", "floor", "day_ms", None, None),
]

# Where one list has a stricter target than the table's.
stricter = {("load_ms", "shops"): 1.2, ("again_ms", "shops"): 1.2, ("peak_kb", "customers"): 1.3}

def fmt(values, memory):
    scale = 1 / 1024 if memory else 1
    med = statistics.median(values) * scale
    lo, hi = min(values) * scale, max(values) * scale
    digits = 0 if memory or med >= 100 else (1 if med >= 10 else 2)
    f = lambda v: f"{v:,.{digits}f}"
    return med, f"{f(med)} ({f(lo)}–{f(hi)})"

print("Medians with (min–max); ms unless marked; cost: console ns per row (load, filter) or per n·log2 n (sorts)")
print()
print("| list | rows | figure | console | floor | ratio | target | cost |")
print("|---|---|---|---|---|---|---|---|")
order = {"shops": 0, "customers": 1}
for (size, lst) in sorted(rows, key=lambda k: (order.get(k[1], 2), k[1], k[0])):
    n = rows[(size, lst)]
    for label, ckey, side, fkey, target, unit in figures:
        console = samples.get((size, lst, "console", ckey))
        floor = samples.get((size, lst, side, fkey))
        if not console or not floor:
            continue
        memory = ckey in ("peak_kb", "list_kb", "again_peak_kb")
        cmed, ctext = fmt(console, memory)
        fmed, ftext = fmt(floor, memory)
        ratio = cmed / fmed if fmed else float("inf")
        if target is not None and not isinstance(target, tuple):
            target = stricter.get((ckey, lst), target)
        bound = target[0] if isinstance(target, tuple) else None
        mark = "" if target is None or (cmed if bound else ratio) <= (bound or target) else " ✗"
        cost = ""
        if unit == "n":
            cost = f"{cmed * 1e6 / n:,.0f}"
        elif unit == "nlogn":
            cost = f"{cmed * 1e6 / (n * math.log2(n)):,.2f}"
        goal = "—" if target is None else (f"≤ {bound} ms" if bound else f"≤ {target}×")
        print(f"| {lst} | {n:,} | {label} | {ctext} | {ftext} | {ratio:.2f}×{mark} | {goal} | {cost} |")
PY
echo
cat "$checks"
