#pragma once

#include <QWidget>

class CReportGrid;
class ProcedureCall;

// Base of the work views the main frame shows, one per ribbon tab. The frame
// creates a view the first time its tab is chosen, runs OnInitialUpdate once,
// and afterwards only shows and hides it; the ribbon's commands reach the
// view that is shown.
class CFormViewBase : public QWidget
{
    Q_OBJECT
public:
    // The form's template number is the view's object name.
    explicit CFormViewBase(int nTemplateId, QWidget* parent = nullptr);

    int GetTemplateId() const { return m_nTemplateId; }

    // Runs once, after the frame made the view and before it is first shown.
    virtual void OnInitialUpdate() {}

    // A ribbon command while this view is shown: a button click, a choice in
    // one of the ribbon's choosers or Enter in its edit. False when the view
    // has no handler for the command.
    virtual bool OnCommand(int nId)
    {
        Q_UNUSED(nId)
        return false;
    }

    // The text of the ribbon edit nId changed while this view is shown.
    virtual void OnEditChange(int nId) { Q_UNUSED(nId) }

    // The list the ribbon's saves take: the grid the operator was last in,
    // else the view's first shown grid; null for a view without one.
    CReportGrid* ExportedGrid() const;

protected:
    // Asks `question` under `caption`; on Yes runs the deletion (a value
    // above 0 means done) and says `done`, or that it failed. The caller
    // reads its lists again either way: the row may have gone already.
    // False when the operator said No, and when the server could not be
    // reached (said so, and no list can be read).
    bool ConfirmAndDelete(const QString& question, const QString& caption,
                          const ProcedureCall& deletion, const QString& done);

private:
    const int m_nTemplateId;
};
