#pragma once

// Qt's own texts in Korean: the buttons of question boxes ("예", "아니요",
// "확인", "취소"), the file dialogs, an edit's context menu, and the calendar of
// the date pickers, whatever language the machine runs in. Installed once,
// before the first window is made.
void InstallKoreanLanguage();
