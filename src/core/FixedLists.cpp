/*
 * Holds the display texts of two index-addressed lists and turns a kind number into its text with
 * a range check.
 */
#include "core/FixedLists.h"

const std::array<QString, 3> g_strAdKind = {
    QStringLiteral("메인광고"),
    QStringLiteral("메인팝업"),
    QStringLiteral("카테고리팝업"),
};

// Inserting or reordering shifts the indexes already stored; removing an entry without lowering 15
// leaves an empty text at the end.
const std::array<QString, 15> g_strRegion = {
    QStringLiteral("서울/경기/인천"), QStringLiteral("세종특별자치시"),
    QStringLiteral("대전광역시"),     QStringLiteral("대구광역시"),
    QStringLiteral("울산광역시"),     QStringLiteral("부산광역시"),
    QStringLiteral("광주광역시"),     QStringLiteral("강원도"),
    QStringLiteral("충청북도"),       QStringLiteral("충청남도"),
    QStringLiteral("경상북도"),       QStringLiteral("경상남도"),
    QStringLiteral("전라북도"),       QStringLiteral("전라남도"),
    QStringLiteral("제주특별자치도"),
};

QString AdKindName(int nKind)
{
    // Kinds 0 to 2 pass; -1 or 3 gives a null QString instead of reading outside the array.
    if (nKind < 0 || size_t(nKind) >= g_strAdKind.size())
        return QString();
    return g_strAdKind[size_t(nKind)];
}
