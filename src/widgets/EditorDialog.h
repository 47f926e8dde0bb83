#pragma once

#include "widgets/DialogBase.h"

#include <QImage>
#include <QList>

class CPictureLoader;

// The editors' look: the shared gradient background behind transparent
// labels. Their keys are the desktop's unless an editor turns Enter into Tab
// (the shop editor, the address search): then Enter moves the focus on
// everywhere but in the controls that act on it (the save button, a search
// edit).
class CEditorDialog : public CDialogBase
{
    Q_OBJECT
public:
    explicit CEditorDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr,
                           const ControlFactory& factory = {});

    // The picture chosen with the picture button, drawn in PreviewBox()
    // when it was one.
    bool m_bImageLoaded = false;
    QImage m_picture;

    // Where the preview goes; editors with a picture button say where.
    virtual QRect PreviewBox() const { return QRect(); }

    // The record's stored picture, null before ShowStoredPicture.
    const CPictureLoader* StoredPicture() const { return m_pStoredPicture; }

protected:
    // The editors' picture button: the chosen file's path goes to strPath and
    // to the control nPathId (nothing else typed is touched), its picture to
    // the preview. False when the operator cancelled.
    bool ChoosePicture(int nPathId, QString& strPath);
    // Shows the picture a record already has, read from its address in the
    // background, in the preview until a file chosen with the picture button
    // replaces it; a short text while it loads or where it cannot be read.
    void ShowStoredPicture(const QString& strUrl);

    // From now on Enter moves the focus on like Tab, but in the controls
    // that keep it.
    void TurnEnterIntoTab() { m_bEnterIsTab = true; }
    // Enter in these controls is theirs (the save button is pressed).
    void KeepEnterIn(QWidget* control) { m_enterKeepers << control; }
    // Enter pressed in `control`: true when the dialog dealt with it. By
    // default a control that keeps Enter gets it and every other control
    // passes the focus on.
    virtual bool OnEnter(QWidget* control);

    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_bEnterIsTab = false;
    CPictureLoader* m_pStoredPicture = nullptr;
    QList<QWidget*> m_enterKeepers;
};
