#include "db/OperatorRights.h"

#include <QStringList>

namespace {

struct RightEntry
{
    OperatorRight right;
    const char* code;
    const char* name;
};

const RightEntry kRights[] = {
    {OperatorRight::Shops, "shops", "업체·메뉴·광고 편집"},
    {OperatorRight::Customers, "customers", "고객 정보"},
    {OperatorRight::Money, "money", "충전금·적립금 지급"},
    {OperatorRight::Delete, "delete", "삭제"},
    {OperatorRight::Export, "export", "내보내기"},
    {OperatorRight::Statistics, "statistics", "통계"},
    {OperatorRight::Audit, "audit", "접속기록"},
};

const RightEntry& Entry(OperatorRight right)
{
    for (const RightEntry& entry : kRights)
        if (entry.right == right)
            return entry;
    return kRights[0];
}

} // namespace

QString RightCode(OperatorRight right)
{
    return QString::fromLatin1(Entry(right).code);
}

QString RightName(OperatorRight right)
{
    return QString::fromUtf8(Entry(right).name);
}

QString NoRightText(OperatorRight right)
{
    return QStringLiteral("권한이 없습니다: %1").arg(RightName(right));
}

COperatorRights COperatorRights::Parse(const QString& codes)
{
    COperatorRights rights;
    for (const QString& code : codes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = code.trimmed();
        for (const RightEntry& entry : kRights)
            if (trimmed == QLatin1String(entry.code))
                rights.Add(entry.right);
    }
    return rights;
}

COperatorRights COperatorRights::All()
{
    COperatorRights rights;
    for (const RightEntry& entry : kRights)
        rights.Add(entry.right);
    return rights;
}
