#pragma once
// For the fuzz targets of the webcam keys and knobs that make an action once:
// the dialogue state a camera face keeps, put back as a new face has it (its
// ids and its place at the connector stay), and an action with its face put
// back as made (face dialogue, no timer of the last input, the panel's
// controls).

#include "ControlStates.h"

#include "engine/OptivoCameraKeyFace.h"
#include "KXPlugin.h"

#include <QtCore/QList>
#include <QtCore/QTimer>

struct FaceDialogue : OrvPluginOptivo::OptivoCameraKeyFace
{
    static void asMade(OrvPluginOptivo::OptivoCameraKeyFace& face)
    {
        // A closed link also forgets the reads in flight and gives the
        // camera selection back.
        QMetaObject::invokeMethod(&face, "onClosed");
        face.*(&FaceDialogue::m_connected) = false;
        face.*(&FaceDialogue::m_requestsBlocked) = true;
        face.*(&FaceDialogue::m_graphRunning) = false;
        face.*(&FaceDialogue::m_supportMode) = false;
        face.*(&FaceDialogue::m_apiSupported) = false;
        face.*(&FaceDialogue::m_runState) = int(NoLink);
        (face.*(&FaceDialogue::m_deviceId)).clear();
        (face.*(&FaceDialogue::m_deviceName)).clear();
        (face.*(&FaceDialogue::m_devices)).clear();
        (face.*(&FaceDialogue::m_currentDeviceId)).clear();
        (face.*(&FaceDialogue::m_supportFunctions)).clear();
        face.*(&FaceDialogue::m_ledState) = int(LedOff);
        face.*(&FaceDialogue::m_ledSent) = -1;
        face.*(&FaceDialogue::m_ledForce) = true;
    }
};

// An action made once with what it holds as made.
struct Made
{
    KXPlugin* action;
    OrvPluginOptivo::OptivoCameraKeyFace* face;
    ControlStates controls;
    QList<QObject*> pending;

    Made(KXPlugin* a, OrvPluginOptivo::OptivoCameraKeyFace* f)
        : action(a), face(f), controls(a->propertyWidget()),
          pending(FuzzSupport::pendingBelow({action, face, action->propertyWidget()}))
    {}
    void putBack() const
    {
        FaceDialogue::asMade(*face);
        FuzzSupport::dropPending({action, face, action->propertyWidget()}, pending);
        controls.restore();
    }
};
