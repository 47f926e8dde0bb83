#pragma once

#include "core/MapSearchRequest.h"
#include "widgets/EditorDialog.h"

#include <QBrush>

class CReportGrid;
class CReportRecord;

// The address search: the operator's text goes to the map search service,
// each result becomes a row (old-style address, road address), and a click
// on a row takes its address, in the form chosen with the radio buttons,
// with its map coordinates. The shop editor runs it modally and, on
// Accepted, reads m_strAddress, m_strDetail, m_nMapX and m_nMapY.
class CDlgFindAddr : public CEditorDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 322,
        IDC_APPLY = 1,
        IDC_CANCEL = 2,
        IDC_EDIT_ADDRESS = 1004,
        IDC_EDIT_DETAIL = 1005,
        IDC_EDIT_QUERY = 1006,
        IDC_ADDR_LIST = 1017,
        IDC_SEARCH = 1019,
        IDC_RADIO_OLD_ADDRESS = 1020,
        IDC_RADIO_NEW_ADDRESS = 1021,
    };

    // The service named by the console's deployment settings.
    explicit CDlgFindAddr(QWidget* parent = nullptr);
    explicit CDlgFindAddr(MapSearchService service, QWidget* parent = nullptr);
    ~CDlgFindAddr() override;

    // Searches for m_strQuery (read from its edit) and lists the results.
    // The chosen address, its coordinates and the detail stay as they are.
    void SearchAddress();

    QString m_strQuery;
    QString m_strAddress;
    QString m_strDetail;
    CReportGrid* m_wndAddrList = nullptr;
    int m_nMapX = 0;
    int m_nMapY = 0;
    int m_nAddressKind = 0; // 0: the old-style address, 1: the road address
    QBrush m_brBack;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    bool OnEnter(QWidget* control) override;

private:
    void OnAddrListClick(CReportRecord* pRecord);
    void OnApply();

    MapSearchService m_service;
};
