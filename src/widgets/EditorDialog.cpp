#include "widgets/EditorDialog.h"

#include "core/PictureLoader.h"
#include "widgets/EditorBackground.h"
#include "widgets/ImagePreview.h"

#include <QKeyEvent>
#include <QPainter>

CEditorDialog::CEditorDialog(const DialogTemplate& dialogTemplate, QWidget* parent,
                             const ControlFactory& factory)
    : CDialogBase(dialogTemplate, parent, factory)
{
    // Static texts, check and radio buttons are not filled and show the
    // gradient; what fills with the window colour gets the solid one.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, EditorBackColor());
    setPalette(palette);
    // The search is recursive but runs once, so a control created later is not filtered.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void CEditorDialog::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    PaintEditorBackground(painter, rect());
    const QRect box = PreviewBox();
    if (m_bImageLoaded) {
        DrawPreview(painter, m_picture, box.x(), box.y(), box.width(), box.height());
        return;
    }
    if (!m_pStoredPicture)
        return;
    if (m_pStoredPicture->GetState() == CPictureLoader::State::Shown) {
        DrawPreview(painter, m_pStoredPicture->GetPicture(), box.x(), box.y(), box.width(),
                    box.height());
    } else if (!m_pStoredPicture->GetText().isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, m_pStoredPicture->GetText());
    }
}

void CEditorDialog::ShowStoredPicture(const QString& strUrl)
{
    if (!m_pStoredPicture) {
        m_pStoredPicture = new CPictureLoader(this);
        connect(m_pStoredPicture, &CPictureLoader::Changed, this, qOverload<>(&QWidget::update));
    }
    m_pStoredPicture->Load(strUrl);
}

bool CEditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (m_bEnterIsTab && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The window test leaves out popups that are windows of their own. OnEnter is asked last
        // because it moves the focus.
        if (enter && key->modifiers() == Qt::NoModifier && widget && widget->window() == this &&
            OnEnter(widget))
            return true;
    }
    return CDialogBase::eventFilter(watched, event);
}

bool CEditorDialog::OnEnter(QWidget* control)
{
    if (m_enterKeepers.contains(control))
        return false;
    focusNextChild();
    return true;
}

bool CEditorDialog::ChoosePicture(int nPathId, QString& strPath)
{
    const QString path = ChooseImageFile(this);
    if (path.isEmpty())
        return false;
    strPath = path;
    CDataExchange(this, false).Text(nPathId, strPath);
    // The file chosen replaces the stored picture, shown or still loading.
    if (m_pStoredPicture)
        m_pStoredPicture->Clear();
    const std::optional<QImage> loaded = LoadPreviewPicture(path);
    m_bImageLoaded = loaded.has_value();
    m_picture = loaded.value_or(QImage());
    update();
    return true;
}
