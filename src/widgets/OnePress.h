#pragma once

#include <QAbstractButton>
#include <QElapsedTimer>

#include <functional>
#include <memory>

// The console writes on the window's thread: while a button's handler runs a
// procedure call the window takes no input, and what the operator pressed
// meanwhile (the second click of a double-click, a click or an Enter made
// while a save runs) waits in the queue. Carried out afterwards, it would
// write a second time. One press is one action.

// Drops the presses already queued for the console's windows when this is
// called (mouse buttons, and Enter, Return and Space, the keys that press a
// button) as they are delivered; typed characters and everything else still
// arrive. Returns at once: the presses go by once the window's thread's
// event loop has come round to them.
void DropQueuedPresses();
// Presses queued before the last DropQueuedPresses have still to go by.
bool DroppingQueuedPresses();

// Whether a press of a button comes too soon after its previous one, `last`
// (started at that press): within the desktop's double-click interval it is
// the second click of a double-click, whether or not the first one's call
// has ended meanwhile. Starts `last` again for a press that counts.
bool SecondClickOfDoubleClick(QElapsedTimer& last);

// Work that a press's handler hands off the window's thread and whose
// continuation comes back later (a list read again after a save) holds the
// press while it runs: the button takes no new press until every hold is
// gone. Null outside a handler run by ConnectOnePress.
std::shared_ptr<void> HoldPress();

// Runs `handler` as one press; `ended` runs on the window's thread once the
// handler has returned and what held the press has let it go.
void RunOnePress(const std::function<void()>& handler, std::function<void()> ended);

// Connects a button that writes: `handler` runs once per press, and what was
// pressed while it ran is dropped, as is the second click of a double-click
// that comes after a quick call has ended. A handler that reads a list goes
// on when the rows are there, the window taking input meanwhile: a press of
// the same button until then is ignored.
template <class Handler>
void ConnectOnePress(QAbstractButton* button, QObject* context, Handler handler)
{
    struct Presses
    {
        bool running = false;
        QElapsedTimer last;
    };
    QObject::connect(button, &QAbstractButton::clicked, context,
                     [handler, presses = std::make_shared<Presses>()] {
                         if (presses->running || SecondClickOfDoubleClick(presses->last))
                             return;
                         presses->running = true;
                         RunOnePress(handler, [presses] { presses->running = false; });
                     });
}

template <class Owner, class Base>
void ConnectOnePress(QAbstractButton* button, Owner* owner, void (Base::*slot)())
{
    ConnectOnePress(button, owner, [owner, slot] { (owner->*slot)(); });
}
