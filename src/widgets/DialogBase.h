#pragma once

#include "widgets/DataExchange.h"
#include "widgets/DialogTemplate.h"

#include <QDialog>

// Base of the console's modal dialogs: controls from a template, found by
// id, and data exchange between members and controls.
class CDialogBase : public QDialog
{
    Q_OBJECT
public:
    explicit CDialogBase(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr,
                         const ControlFactory& factory = {});

    // Loads the controls (save false) or reads and validates them (save
    // true); false when a validation failed.
    bool UpdateData(bool save = true);

    template <class T> T* GetDlgItem(int id) const { return DialogControl<T>(this, id); }

protected:
    virtual void DoDataExchange(CDataExchange& dx) { Q_UNUSED(dx) }
    // Runs once, just before the dialog first shows (the caller has set its
    // members by then); by default shows the members in the controls.
    virtual void OnInitDialog() { UpdateData(false); }

    void showEvent(QShowEvent* event) override;

private:
    bool m_bInitialized = false;
};
