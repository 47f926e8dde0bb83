#!/bin/sh
# Runs one Windows test program under Wine. Its QtTest report goes to a
# file and is shown from there: Wine's console keeps a Windows program's
# standard output from reaching a pipe such as ctest's.
report="$(mktemp /tmp/tolvane-wine-test-XXXXXX)"
wine "$@" -o "Z:$report,txt"
status=$?
cat "$report"
rm -f "$report"
exit $status
