#pragma once

#include "core/PictureLoader.h"

#include <QString>
#include <QWidget>

// Shows the picture at an address, scaled to fit and centred: what the
// advertisement view shows beside its list and the picture window of a
// menu item. The picture loads in the background (CPictureLoader: http,
// https and file addresses, within a size limit, a limit on the server's
// silence and a deadline), so the window never waits for it; a newer
// address cancels the load of an older one. Where a picture cannot be
// shown the pane says so in a short text; an empty address shows nothing.
class CPicturePane : public QWidget
{
    Q_OBJECT
public:
    using State = CPictureLoader::State;

    explicit CPicturePane(QWidget* parent = nullptr);

    // Starts showing the picture at strUrl.
    void Navigate(const QString& strUrl) { m_loader.Load(strUrl); }

    State GetState() const { return m_loader.GetState(); }
    QString GetUrl() const { return m_loader.GetUrl(); }
    const QImage& GetPicture() const { return m_loader.GetPicture(); }
    // The text shown instead of a picture (loading, or why it failed).
    QString GetText() const { return m_loader.GetText(); }

    // Taken by the next Navigate(): the longest silence of the server, the
    // longest whole load.
    void SetTimeout(int nMilliseconds) { m_loader.SetTimeout(nMilliseconds); }
    void SetLoadDeadline(int nMilliseconds) { m_loader.SetLoadDeadline(nMilliseconds); }
    void SetSizeLimit(qint64 nBytes) { m_loader.SetSizeLimit(nBytes); }

Q_SIGNALS:
    // The load of the current address ended, shown or failed.
    void Finished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CPictureLoader m_loader;
};
