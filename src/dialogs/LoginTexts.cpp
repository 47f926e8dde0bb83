#include "dialogs/LoginTexts.h"

QString LockedIdentifierText()
{
    return QStringLiteral("로그인에 여러 번 실패하여 이 아이디는 잠겨 있습니다. 30분 뒤에 다시 "
                          "시도하거나 관리자에게 잠금 해제를 요청하십시오.");
}

QString PasswordRuleText()
{
    return QStringLiteral("새 비밀번호는 영문자·숫자·기호 가운데 세 가지를 섞어 8자 이상, 또는 "
                          "두 가지를 섞어 10자 이상이어야 하며, 아이디와 같을 수 없습니다.");
}
