#pragma once

#include "support/PgCluster.h"

#include <QProcess>
#include <QString>

// Another client of the test database at work at the same moment as the
// test's session: psql as the consoles' role (another console) unless
// `user` names another (the owner: the ordering service, a script).
class OtherClient
{
public:
    explicit OtherClient(const QString& user = kWorkstationRole);

    // Starts `sql` in the background as one command, which stops at the
    // first error.
    void Start(const QString& sql);
    // Once it has ended: what it printed, rows (unaligned) and errors;
    // `succeeded` tells whether it ran to its end.
    QString Output(bool* succeeded = nullptr);

    // Until a session of the database waits for a lock (false after 20 s:
    // the outcome then tells what went wrong).
    static bool WaitForLock();

    // Runs `sql` read from standard input, every statement whatever the ones
    // before did, and returns what it printed.
    static QString RunEach(const QString& sql, const QString& user = kWorkstationRole);

private:
    QProcess m_process;
};
