#include "calls/CommandRights.h"

#include "widgets/CommandIds.h"

#include <iterator>

namespace {

using R = OperatorRight;

const CommandRightEntry kCommandRights[] = {
    // Shop tab.
    {ID_SHOP_ADD, R::Shops},
    {ID_SHOP_DELETE, R::Delete},
    {ID_POWERLINK_ADD, R::Shops},
    {ID_POWERLINK_DELETE, R::Delete},
    {ID_MENU_ADD, R::Shops},
    {ID_MENU_DELETE, R::Delete},
    {ID_SHOP_CALLS, R::Customers}, // the callers' numbers
    {ID_BAD_CUSTOMERS, R::Customers},
    {ID_SHOP_CHANGES, R::Shops},
    // Event tab.
    {ID_AD_ADD, R::Shops},
    {ID_AD_DELETE, R::Delete},
    // Customer tab.
    {ID_CUSTOMER_SEARCH_EDIT, R::Customers},
    {ID_CUSTOMER_SEARCH, R::Customers},
    {ID_CUSTOMER_POINTS, R::Customers},
    {ID_CUSTOMER_CALLS, R::Customers},
    {ID_CUSTOMER_CHANGES, R::Customers},
    // Statistics tab.
    {ID_STATS_PAYMENTS, R::Statistics},
    {ID_STATS_CALLS, R::Statistics},
};

} // namespace

std::optional<OperatorRight> CommandRight(int nId)
{
    for (const CommandRightEntry& entry : kCommandRights)
        if (entry.nId == nId)
            return entry.right;
    return std::nullopt;
}

std::optional<OperatorRight> ViewReadRight(int nTab)
{
    switch (nTab) {
    case ID_TAB_CUSTOMER:
        return OperatorRight::Customers;
    case ID_TAB_STATISTICS:
        return OperatorRight::Statistics;
    default:
        return std::nullopt;
    }
}

const CommandRightEntry* CommandRightsBegin()
{
    return std::begin(kCommandRights);
}

const CommandRightEntry* CommandRightsEnd()
{
    return std::end(kCommandRights);
}
