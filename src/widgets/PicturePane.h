#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;

// Shows the picture at an address, scaled to fit and centred: what the
// advertisement view shows beside its list. The picture loads in the
// background (http, https and file addresses), within a size limit, a limit
// on the server's silence and a deadline for the whole picture, so the
// window never waits for it and a trickling server cannot keep it loading; a newer address cancels
// the load of an older one. Where a picture cannot be shown the pane says so in a short text; an
// empty address shows nothing.
class CPicturePane : public QWidget
{
    Q_OBJECT
public:
    enum class State
    {
        Empty,
        Loading,
        Shown,
        Failed,
    };

    explicit CPicturePane(QWidget* parent = nullptr);
    ~CPicturePane() override;

    // Starts showing the picture at strUrl.
    void Navigate(const QString& strUrl);

    State GetState() const { return m_state; }
    QString GetUrl() const { return m_strUrl; }
    const QImage& GetPicture() const { return m_picture; }
    // The text shown instead of a picture (loading, or why it failed).
    QString GetText() const { return m_strText; }

    // Taken by the next Navigate(): the longest silence of the server, the
    // longest whole load.
    void SetTimeout(int nMilliseconds) { m_nTimeoutMs = nMilliseconds; }
    void SetLoadDeadline(int nMilliseconds) { m_nDeadlineMs = nMilliseconds; }
    void SetSizeLimit(qint64 nBytes) { m_nSizeLimit = nBytes; }

Q_SIGNALS:
    // The load of the current address ended, shown or failed.
    void Finished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnFinished(QNetworkReply* reply);
    void Fail(const QString& strReason);
    void CancelLoad();

    QNetworkAccessManager* m_pNetwork;
    QPointer<QNetworkReply> m_pReply;
    State m_state = State::Empty;
    QString m_strUrl;
    QString m_strText;
    QImage m_picture;
    QTimer m_deadline;
    int m_nTimeoutMs = 15000;
    int m_nDeadlineMs = 60000;
    qint64 m_nSizeLimit = 16 * 1024 * 1024;
};
