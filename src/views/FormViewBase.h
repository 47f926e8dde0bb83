#pragma once

#include "db/OperatorRights.h"
#include "views/RibbonInputs.h"

#include <QWidget>
#include <optional>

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

    // Runs a ribbon command (or a key that stands for one, as Delete in a
    // list) through OnCommand, unless the operator lacks the right it takes
    // (calls/CommandRights.h): that is then said, and nothing runs.
    bool RunCommand(int nId);

    // What the ribbon's inputs hold, handed over by the frame when it makes
    // the view and whenever an input changes, so before any command or edit
    // change that follows reaches the view.
    void SetRibbonInputs(const RibbonInputs& inputs) { m_ribbon = inputs; }

    // The right it takes to read the view, set by the frame before the
    // initial update; none for a view every operator reads.
    void SetReadRight(std::optional<OperatorRight> right) { m_readRight = right; }
    // Covers the view with the notice that the operator may not read it, or
    // uncovers it; true when the operator may read it.
    bool ApplyReadRight();

    // The list the ribbon's saves take: the grid the operator was last in,
    // else the view's first shown grid; null for a view without one.
    CReportGrid* ExportedGrid() const;

protected:
    const RibbonInputs& Ribbon() const { return m_ribbon; }

    // True when the operator may read the view: its lists are read only then.
    bool MayRead() const;

    // Asks `question` under `caption`; on Yes runs the deletion (a value
    // above 0 means done) and says `done`, or that it failed. The caller
    // reads its lists again either way: the row may have gone already.
    // False when the operator said No, and when the server could not be
    // reached (said so, and no list can be read).
    bool ConfirmAndDelete(const QString& question, const QString& caption,
                          const ProcedureCall& deletion, const QString& done);

private:
    const int m_nTemplateId;
    std::optional<OperatorRight> m_readRight;
    RibbonInputs m_ribbon;
};
