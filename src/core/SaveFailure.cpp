#include "core/SaveFailure.h"

#include <QDir>
#include <QFileInfo>

QString SaveFailureCause(const QString& strPath, QFileDevice::FileError error)
{
    const QFileInfo file(strPath);
    const QFileInfo folderInfo(file.absolutePath());
    if (!folderInfo.exists())
        return QStringLiteral("저장할 폴더가 없습니다. 있는 폴더를 고르십시오.");
    if (!folderInfo.isDir())
        return QStringLiteral("저장할 곳이 폴더가 아니라 파일입니다. 있는 폴더를 고르십시오.");
    if (file.isDir())
        return QStringLiteral("같은 이름의 폴더가 있습니다. 다른 이름을 입력하십시오.");
    if (error == QFileDevice::ResourceError)
        return QStringLiteral("디스크에 남은 공간이 부족합니다.");
    if (file.exists() && !file.isWritable())
        return QStringLiteral("같은 이름의 파일이 읽기 전용이거나 바꿀 권한이 없습니다.");
    if (!folderInfo.isWritable())
        return QStringLiteral("이 폴더에 파일을 만들 권한이 없습니다. 다른 폴더를 고르십시오.");
    return QStringLiteral("파일을 쓰는 중 오류가 났습니다. 다른 폴더나 이름으로 저장해 "
                          "보십시오.");
}

QString SaveFailureMessage(const QString& strPath, QFileDevice::FileError error)
{
    return QStringLiteral("파일을 저장하지 못했습니다.\n%1\n%2")
        .arg(QDir::toNativeSeparators(strPath), SaveFailureCause(strPath, error));
}
