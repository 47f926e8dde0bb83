/*
 * Builds a menu group's row of two cells, the order number before the name.
 */
#include "core/records/RecordGroupMenu.h"

CRecordGroupMenu::CRecordGroupMenu(int nGroupCode, const QString& strGroupName, int nOrder)
    : m_nGroupCode(nGroupCode), m_strGroupName(strGroupName), m_nOrder(nOrder)
{
    ReserveItems(2);
    AddNumber(nOrder);
    AddText(strGroupName);
}
