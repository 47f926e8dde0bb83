/*
 * Formats picture names from integer codes in plain decimal without padding: shop 3 and menu 12
 * give "Menu_3_12.jpg".
 */
#include "core/ImageFileNames.h"

QString MenuImageFileName(int nShopCode, int nMenuCode)
{
    return QString::asprintf("Menu_%d_%d.jpg", nShopCode, nMenuCode);
}

QString EventImageFileName(int nKind, int nEventCode)
{
    switch (nKind) {
    case 0:
        return QString::asprintf("MainEvent_%d.jpg", nEventCode);
    case 1:
        return QString::asprintf("MainPopup_%d.jpg", nEventCode);
    case 2:
        return QString::asprintf("CategoryPopup_%d.jpg", nEventCode);
    // Negative kinds land here too, so no kind is rejected.
    default:
        return QString::asprintf("Event_%d.jpg", nEventCode);
    }
}
