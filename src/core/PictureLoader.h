#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

// Loads the picture at an address (http, https, file) without holding the
// window: the transfer runs on Qt's network thread and the picture is
// decoded on a worker thread; Finished comes back on the loader's thread.
// A load keeps within a size limit, a limit on the server's silence and a
// deadline for the whole picture, so a trickling server cannot keep it
// loading; a newer address, Clear or the loader's end drop an older load.
// Where a picture cannot be had, GetText says why in a short Korean text.
class CPictureLoader : public QObject
{
    Q_OBJECT
public:
    enum class State
    {
        Empty,
        Loading,
        Shown, // the picture is there
        Failed,
    };

    explicit CPictureLoader(QObject* parent = nullptr);
    ~CPictureLoader() override;

    // Starts loading the picture at strUrl; an empty address is no picture.
    void Load(const QString& strUrl);
    // Drops the picture and any load: Empty.
    void Clear();

    State GetState() const { return m_state; }
    QString GetUrl() const { return m_strUrl; }
    const QImage& GetPicture() const { return m_picture; }
    // The text to show instead of a picture (loading, or why it failed).
    QString GetText() const { return m_strText; }

    // Taken by the next Load(): the longest silence of the server, the
    // longest whole load, the largest picture file.
    void SetTimeout(int nMilliseconds) { m_nTimeoutMs = nMilliseconds; }
    void SetLoadDeadline(int nMilliseconds) { m_nDeadlineMs = nMilliseconds; }
    void SetSizeLimit(qint64 nBytes) { m_nSizeLimit = nBytes; }

Q_SIGNALS:
    // The state changed (loading, shown, failed, cleared).
    void Changed();
    // The load of the current address ended, shown or failed (or the
    // address was empty).
    void Finished();

private:
    void OnFinished(QNetworkReply* reply);
    void Decode(const QByteArray& bytes);
    void Fail(const QString& strReason);
    void CancelLoad();

    QNetworkAccessManager* m_pNetwork;
    QPointer<QNetworkReply> m_pReply;
    State m_state = State::Empty;
    QString m_strUrl;
    QString m_strText;
    QImage m_picture;
    QTimer m_deadline;
    quint64 m_nLoad = 0; // counts the loads started: a decoding knows it is late
    int m_nTimeoutMs = 15000;
    int m_nDeadlineMs = 60000;
    qint64 m_nSizeLimit = 16 * 1024 * 1024;
};
