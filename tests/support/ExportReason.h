#pragma once

#include "support/DialogItem.h"
#include "support/ModalDriver.h"
#include "widgets/ExportReasonDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Has `driver` answer the export's reason dialog with the common reason
// `choice` (its place in CExportReasonDialog::CommonReasons()) and `words`,
// pressing 확인; what the dialog said above its choice goes to *what.
inline void AnswerExportReason(ModalDriver& driver, int choice, const QString& words = QString(),
                               QString* what = nullptr)
{
    driver.handlers["CExportReasonDialog"] = [choice, words, what](QDialog* dialog) {
        if (what)
            *what = Item<QLabel>(dialog, CExportReasonDialog::IDC_WHAT)->text();
        Item<QComboBox>(dialog, CExportReasonDialog::IDC_REASON)->setCurrentIndex(choice);
        Item<QLineEdit>(dialog, CExportReasonDialog::IDC_DETAIL)->setText(words);
        Item<QPushButton>(dialog, CExportReasonDialog::IDOK)->click();
    };
}
