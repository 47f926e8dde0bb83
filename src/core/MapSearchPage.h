#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// One result of the map search: the old-style (lot-number) address, the map
// coordinates in millionths and the road address. Either address may be
// empty.
struct MapSearchResult
{
    QString m_strOldAddress;
    int m_nMapX = 0;
    int m_nMapY = 0;
    QString m_strNewAddress;
};

// The page text of a fetched body: its bytes up to the first zero byte, read
// as UTF-8.
QString MapSearchPageText(const QByteArray& body);

// Picks the results out of the script embedded in the map search's result
// page by plain text searching for the markers the page is known to carry.
// The page layout belongs to an outside service: when a marker an item needs
// is missing, reading stops and the results read so far are returned.
std::vector<MapSearchResult> ReadMapSearchPage(const QString& page);
