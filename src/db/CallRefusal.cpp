#include "db/CallRefusal.h"

#include "db/OperatorRights.h"

namespace {

// The database's sentences for a login that holds no more.
const char* const kLoginEndedTexts[] = {
    "로그인한 운영자가 없습니다.",
    "다른 곳에서 같은 아이디로 로그인하여 이 로그인이 끝났습니다.",
    "사용하지 않은 시간이 길어 로그인이 끝났습니다. 다시 로그인하십시오.",
    "로그인한 지 오래되어 로그인이 끝났습니다. 다시 로그인하십시오.",
    "비밀번호가 바뀌었거나 사용이 중지되어 로그인이 끝났습니다.",
};

constexpr OperatorRight kRights[] = {
    OperatorRight::Shops,  OperatorRight::Customers,  OperatorRight::Money, OperatorRight::Delete,
    OperatorRight::Export, OperatorRight::Statistics, OperatorRight::Audit,
};

} // namespace

QString LoggedInElsewhereText()
{
    return QString::fromUtf8(kLoginEndedTexts[1]);
}

CallRefusal CallRefusal::FromDiagnostic(const QString& state, const QString& message)
{
    if (state != QLatin1String("42501"))
        return {};
    // The driver wraps the server's sentence ("ERROR: …;\nError while
    // executing the query"): the known sentences are looked for inside.
    for (const char* text : kLoginEndedTexts) {
        const QString sentence = QString::fromUtf8(text);
        if (message.contains(sentence))
            return {Kind::LoginEnded, sentence};
    }
    for (const OperatorRight right : kRights) {
        const QString sentence = NoRightText(right);
        if (message.contains(sentence))
            return {Kind::NoRight, sentence};
    }
    if (message.contains(QStringLiteral("권한이 없습니다")))
        return {Kind::NoRight, QStringLiteral("권한이 없습니다.")};
    // Another refusal of the same state (a table right the consoles' login
    // never had) is an ordinary failure, told with its diagnostics.
    return {};
}
