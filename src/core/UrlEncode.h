#pragma once

#include <QString>

// The text's UTF-8 bytes, every byte (letters and digits too) written as "%"
// and two upper-case hexadecimal digits: "A b" gives "%41%20%62". The map
// search service is sent its query this way. Any length.
QString UrlEncodeUtf8(const QString& text);
