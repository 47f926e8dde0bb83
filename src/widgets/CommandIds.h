#pragma once

// Identifiers of the ribbon's tabs, inputs and commands. A view's OnCommand
// receives the command identifiers; each ribbon control's object name is its
// identifier.
enum CommandId : int
{
    // Tabs; each tab shows one view.
    ID_TAB_SHOP = 101,
    ID_TAB_EVENT = 109,
    ID_TAB_CUSTOMER = 117,
    ID_TAB_STATISTICS = 113,
    ID_TAB_NOTICE = 118, // a view without a ribbon tab

    // Shop tab.
    ID_SHOP_ADD = 103,
    ID_SHOP_DELETE = 105,
    ID_POWERLINK_ADD = 119,
    ID_POWERLINK_DELETE = 120,
    ID_CATEGORY_CHOOSER = 107,
    ID_SHOP_SEARCH = 108,
    ID_SHOP_FIND_EDIT = 1036, // the shop list's as-you-type find
    ID_MENU_ADD = 123,
    ID_MENU_DELETE = 124,
    ID_SHOP_CALLS = 127,
    ID_SHOP_BALANCE = 129,
    ID_BAD_CUSTOMERS = 1019,
    ID_SHOP_CHANGES = 130,

    // Event tab.
    ID_AD_ADD = 111,
    ID_AD_DELETE = 112,
    ID_AD_KIND_CHOOSER = 122,
    ID_AD_SEARCH = 121,

    // Customer tab.
    ID_CUSTOMER_SEARCH_EDIT = 1035,
    ID_CUSTOMER_SEARCH = 132,
    ID_CUSTOMER_POINTS = 133,
    ID_CUSTOMER_CALLS = 134,
    ID_CUSTOMER_CHANGES = 135,

    // Statistics tab.
    ID_STATS_PAYMENTS = 115,
    ID_STATS_CALLS = 116,

    // On every tab: the shown list of the view saved as a file.
    ID_EXPORT_EXCEL = 140,
    ID_EXPORT_CSV = 141,

    // The frame's own commands: themes, password change, about box, exit.
    ID_THEME_BLUE = 32771,
    ID_THEME_BLACK = 32772,
    ID_THEME_SILVER = 32773,
    ID_THEME_AQUA = 32774,
    ID_CHANGE_PASSWORD = 32775,
    ID_ACCESS_LOG = 32776, // 설정 → 접속 기록, for the `audit` right
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
};
