#pragma once

#include <QString>

// Names of the pictures on the file server. A name depends only on its
// record, so a second upload for the same record replaces the first file;
// the extension is ".jpg" whatever the local file was.

// "Menu_<shop>_<menu>.jpg".
QString MenuImageFileName(int nShopCode, int nMenuCode);

// By advertisement kind (the index into the kind list): 0 "MainEvent_<code>.jpg",
// 1 "MainPopup_<code>.jpg", 2 "CategoryPopup_<code>.jpg", any other
// "Event_<code>.jpg".
QString EventImageFileName(int nKind, int nEventCode);
