#pragma once

#include <QDateTime>

class CDatabaseSession;
struct ConnectionSettings;

// Asks the database which console version it requires (bp_GetVersion). True
// when it equals `nVersion`; the computer's clock has then been set to the
// server's time, unless `synchroniseClock` is off, the database runs on this
// machine or the server sent no time.
bool CheckVersion(CDatabaseSession& session, int nVersion, bool synchroniseClock);

// The version the database requires, as read by the last CheckVersion
// (0 when the call failed or returned no row).
int LastRequiredVersion();

// Sets the clock to the server's time; an invalid time leaves it alone.
void ApplyServerTime(const QDateTime& serverTime);

// True when the database server is this machine (a socket folder, a
// loopback address or a local name), whose clock needs no setting.
bool IsLocalServer(const ConnectionSettings& settings);
