#include "core/PictureLoader.h"

#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QThreadPool>
#include <QUrl>
#include <memory>

namespace {

const QString kCannotShow = QStringLiteral("이미지를 표시할 수 없습니다.");
const QString kTooSlow = QStringLiteral("이미지를 불러오는 시간이 초과되었습니다.");
const QString kTooLarge = QStringLiteral("이미지가 너무 큽니다.");

} // namespace

CPictureLoader::CPictureLoader(QObject* parent)
    : QObject(parent), m_pNetwork(new QNetworkAccessManager(this))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (!m_pReply)
            return;
        CancelLoad();
        Fail(kTooSlow);
    });
}

CPictureLoader::~CPictureLoader()
{
    CancelLoad();
}

void CPictureLoader::CancelLoad()
{
    ++m_nLoad; // a decoding still running is dropped when it ends
    m_deadline.stop();
    if (!m_pReply)
        return;
    QNetworkReply* reply = m_pReply;
    m_pReply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void CPictureLoader::Clear()
{
    CancelLoad();
    m_strUrl.clear();
    m_picture = QImage();
    m_strText.clear();
    m_state = State::Empty;
    Q_EMIT Changed();
}

void CPictureLoader::Load(const QString& strUrl)
{
    CancelLoad();
    m_strUrl = strUrl;
    m_picture = QImage();
    m_strText.clear();
    if (strUrl.trimmed().isEmpty()) {
        m_state = State::Empty;
        Q_EMIT Changed();
        Q_EMIT Finished();
        return;
    }
    const QUrl address(strUrl.trimmed(), QUrl::StrictMode);
    const QString scheme = address.scheme();
    if (!address.isValid() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
         scheme != QLatin1String("file"))) {
        Fail(QStringLiteral("주소를 열 수 없습니다."));
        return;
    }

    m_state = State::Loading;
    m_strText = QStringLiteral("이미지를 불러오는 중입니다…");
    Q_EMIT Changed();
    QNetworkRequest request(address);
    request.setTransferTimeout(m_nTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    m_pReply = m_pNetwork->get(request);
    m_deadline.start(m_nDeadlineMs);
    QNetworkReply* reply = m_pReply;
    // A picture beyond the limit is not read to its end.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        if (received > m_nSizeLimit && reply == m_pReply) {
            CancelLoad();
            Fail(kTooLarge);
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnFinished(reply); });
}

void CPictureLoader::OnFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != m_pReply)
        return;
    m_pReply = nullptr;
    m_deadline.stop();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        // A transfer broken off after a "200 OK" is no HTTP error.
        if (status > 0 && status / 100 != 2)
            Fail(QStringLiteral("이미지를 불러오지 못했습니다. (HTTP %1)").arg(status));
        else if (reply->error() == QNetworkReply::OperationCanceledError)
            Fail(kTooSlow);
        else
            Fail(QStringLiteral("이미지를 불러오지 못했습니다."));
        return;
    }
    const QByteArray bytes = reply->readAll();
    if (bytes.size() > m_nSizeLimit) {
        Fail(kTooLarge);
        return;
    }
    Decode(bytes);
}

void CPictureLoader::Decode(const QByteArray& bytes)
{
    // A large photo takes a while to decode: a worker does it, and the
    // picture comes back here unless another load began meanwhile.
    const quint64 load = m_nLoad;
    auto promise = std::make_shared<QPromise<QImage>>();
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, load] {
        watcher->deleteLater();
        if (load != m_nLoad)
            return;
        const QImage picture = watcher->future().resultCount() > 0 ? watcher->result() : QImage();
        if (picture.isNull()) {
            Fail(kCannotShow);
            return;
        }
        m_picture = picture;
        m_strText.clear();
        m_state = State::Shown;
        Q_EMIT Changed();
        Q_EMIT Finished();
    });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, bytes] {
        promise->start();
        QImage picture;
        picture.loadFromData(bytes);
        promise->addResult(picture);
        promise->finish();
    });
}

void CPictureLoader::Fail(const QString& strReason)
{
    m_state = State::Failed;
    m_picture = QImage();
    m_strText = strReason;
    Q_EMIT Changed();
    Q_EMIT Finished();
}
