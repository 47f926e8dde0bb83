#pragma once

#include "db/DatabaseSession.h"

// A session's connection handle, for the few tests that work its connection
// beside the session's own calls (a transaction held open until the test
// commits it) or check that a closed session holds none.
struct TestSessionHandle
{
    static SQLHDBC Connection(const CDatabaseSession& session) { return session.m_hDbc; }
};
