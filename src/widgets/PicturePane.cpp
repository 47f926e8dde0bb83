/*
 * Fetches one image at a time and paints either it or a short message. Navigate drops the running
 * load, resets what is shown and starts a request; the reply's signals and a single-shot timer
 * then compete to end it. m_pReply marks the load that still counts, so each path that ends one
 * clears it before reporting. A load that is replaced by a newer one ends without Finished.
 */
#include "widgets/PicturePane.h"

#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QUrl>

namespace {

const QString kCannotShow = QStringLiteral("이미지를 표시할 수 없습니다.");
const QString kTooSlow = QStringLiteral("이미지를 불러오는 시간이 초과되었습니다.");

} // namespace

CPicturePane::CPicturePane(QWidget* parent)
    : QWidget(parent), m_pNetwork(new QNetworkAccessManager(this))
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (!m_pReply)
            return;
        // Cancelling comes before Fail because Fail emits Finished: a slot may call Navigate at
        // once, and a later cancel would kill that new load.
        CancelLoad();
        Fail(kTooSlow);
    });
}

CPicturePane::~CPicturePane()
{
    CancelLoad();
}

void CPicturePane::CancelLoad()
{
    m_deadline.stop();
    if (!m_pReply)
        return;
    QNetworkReply* reply = m_pReply;
    m_pReply = nullptr;
    // abort() emits finished synchronously, so the pane disconnects first; otherwise OnFinished
    // would run for a load being dropped.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void CPicturePane::Navigate(const QString& strUrl)
{
    CancelLoad();
    m_strUrl = strUrl;
    m_picture = QImage();
    m_strText.clear();
    if (strUrl.trimmed().isEmpty()) {
        m_state = State::Empty;
        update();
        // For an empty or refused address Finished is emitted before Navigate returns, so
        // listeners must be connected beforehand.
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
    update();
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
            Fail(QStringLiteral("이미지가 너무 큽니다."));
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnFinished(reply); });
}

void CPicturePane::OnFinished(QNetworkReply* reply)
{
    // The reply is still emitting its signal here, so it is deleted later, from the event loop.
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
    // Measures the bytes actually read, whatever progress was reported; exactly the limit is still
    // accepted.
    if (bytes.size() > m_nSizeLimit) {
        Fail(QStringLiteral("이미지가 너무 큽니다."));
        return;
    }
    QImage picture;
    if (!picture.loadFromData(bytes)) {
        Fail(kCannotShow);
        return;
    }
    m_picture = picture;
    m_strText.clear();
    m_state = State::Shown;
    update();
    Q_EMIT Finished();
}

void CPicturePane::Fail(const QString& strReason)
{
    m_state = State::Failed;
    m_picture = QImage();
    m_strText = strReason;
    update();
    Q_EMIT Finished();
}

void CPicturePane::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    if (!m_picture.isNull()) {
        // A 400x200 picture in a 300x300 pane becomes 300x150, drawn at (0, 75).
        const QSize size = m_picture.size().scaled(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2),
                           size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_picture);
        return;
    }
    if (!m_strText.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect().adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap,
                         m_strText);
    }
}
