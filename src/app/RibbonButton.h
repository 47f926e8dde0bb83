#pragma once

#include <QToolButton>

// How a ribbon button shows itself.
enum class ERibbonButtonStyle
{
    Automatic,           // a small icon beside the caption
    IconAndCaption,      // the same, asked for explicitly
    IconAndCaptionBelow, // large: the 32-pixel icon above the caption
};

// A ribbon command button of fixed width. A large button whose caption does
// not fit breaks it into two lines at a blank; text() stays the caption.
class CRibbonButton : public QToolButton
{
    Q_OBJECT
public:
    CRibbonButton(int nId, const QString& strCaption, ERibbonButtonStyle style, int nWidth,
                  const QIcon& icon, QWidget* parent = nullptr);

    int GetId() const { return m_nId; }
    ERibbonButtonStyle GetStyle() const { return m_style; }

    // The caption as painted, with a line break where it is needed.
    QString DisplayText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const int m_nId;
    const ERibbonButtonStyle m_style;
};
