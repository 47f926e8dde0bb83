#pragma once

#include <QAbstractButton>
#include <QElapsedTimer>

#include <memory>

// The console works on the window's thread: while a button's handler runs a
// procedure call the window takes no input, and what the operator pressed
// meanwhile (the second click of a double-click, a click or an Enter made
// while a save runs) waits in the queue. Carried out afterwards, it would
// write a second time. One press is one action.

// Lets through what queued up for the console's windows, without the presses
// in it: mouse buttons, and Enter, Return and Space, the keys that press a
// button. Typed characters and everything else still arrive.
void DropQueuedPresses();

// Whether a press of a button comes too soon after its previous one, `last`
// (started at that press): within the desktop's double-click interval it is
// the second click of a double-click, whether or not the first one's call
// has ended meanwhile. Starts `last` again for a press that counts.
bool SecondClickOfDoubleClick(QElapsedTimer& last);

// Connects a button that writes: `handler` runs once per press, and what was
// pressed while it ran is dropped, as is the second click of a double-click
// that comes after a quick call has ended. A handler that reads a list waits
// for it with the window taking input: a press of the same button meanwhile
// is ignored rather than run inside the first.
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
                         handler();
                         presses->running = false;
                         DropQueuedPresses();
                     });
}

template <class Owner, class Base>
void ConnectOnePress(QAbstractButton* button, Owner* owner, void (Base::*slot)())
{
    ConnectOnePress(button, owner, [owner, slot] { (owner->*slot)(); });
}
