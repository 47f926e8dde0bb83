#pragma once

#include <QString>
#include <cstdint>

// The rights an administrator grants an operator, each named for a kind of
// work. The database checks every call against them; the console only
// disables what would be refused, and says which right it takes.
enum class OperatorRight
{
    Shops,      // shops, menus, advertisements: editing
    Customers,  // customer lists, calls, points history, bad-customer registers
    Money,      // crediting a shop's balance or a customer's points
    Delete,     // deleting shops, power links, menus, events, menu groups
    Export,     // saving lists to files
    Statistics, // the statistics reports
    Audit,      // the access records
};

// The code the database uses ("shops", …) and the Korean name the operator
// sees ("업체·메뉴·광고 편집", …).
QString RightCode(OperatorRight right);
QString RightName(OperatorRight right);
// "권한이 없습니다: <name>": the database's own words for the refusal.
QString NoRightText(OperatorRight right);

// A set of rights.
class COperatorRights
{
public:
    COperatorRights() = default;
    // The database's list: codes separated by commas; unknown codes are
    // ignored (a newer database may know more rights than this console).
    static COperatorRights Parse(const QString& codes);
    static COperatorRights All();

    bool Has(OperatorRight right) const { return (m_bits & Bit(right)) != 0; }
    void Add(OperatorRight right) { m_bits |= Bit(right); }
    bool operator==(const COperatorRights& other) const { return m_bits == other.m_bits; }
    bool operator!=(const COperatorRights& other) const { return m_bits != other.m_bits; }

private:
    static uint32_t Bit(OperatorRight right) { return 1u << unsigned(right); }
    uint32_t m_bits = 0;
};

// What the database says of the operator bound to the connection
// (bp_GetLoginInfo).
struct LoginInfo
{
    bool known = false; // false before a login, or when the database did not say
    QString operatorId;
    QString operatorName;
    COperatorRights rights;
    int idleMinutes = kDefaultIdleMinutes;

    static constexpr int kDefaultIdleMinutes = 30;
};
