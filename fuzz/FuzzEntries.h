#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// What each fuzz target does with one input, shared by the libFuzzer programs
// in this folder and by tests/core/tst_fuzzregressions, which feeds every kept
// input through the same code in the normal build. An entry returns what it
// found wrong (empty when the input was handled soundly); a crash or a
// sanitizer report ends the program.

// The map search's result page: the fetched bytes through MapSearchPageText
// and ReadMapSearchPage.
QString FuzzMapSearchPage(const QByteArray& data);

// The number and phone helpers on the input read as UTF-8 text, and
// FormatThousands on its first four bytes.
QString FuzzFormatting(const QByteArray& data);

// The bytes as the console's INI settings file (mode 0600, in a temporary
// folder) through DeploymentSettings::Load and the connection string built
// from what it read.
QString FuzzSettings(const QByteArray& data);

// The bytes as a column layout kept in the operator's profile, restored into
// a grid of four columns with a few rows. Needs a QApplication.
QString FuzzColumnLayout(const QByteArray& data);

struct FuzzTarget
{
    const char* name; // fuzz_<name>, fuzz/corpus/<name>, fuzz/regressions/<name>
    QString (*entry)(const QByteArray& data);
};

const std::vector<FuzzTarget>& FuzzTargets();
