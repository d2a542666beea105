#pragma once
// The process-wide holder of the image knob action's own engine connector
// (the camera key faces share g_OptivoConnector instead). It neither connects
// nor configures the connector: its user calls ConnectToOptivo and getObjId.

#include <memory>

namespace OrvPluginOptivo {
class COptivoConnector;
}

class OptivoClient
{
public:
    static OptivoClient* getInstance();
    static void deleteInstance();

    std::shared_ptr<OrvPluginOptivo::COptivoConnector> getOptivoConnector() const;

    ~OptivoClient();

private:
    OptivoClient();

    static OptivoClient* m_instance;
    std::shared_ptr<OrvPluginOptivo::COptivoConnector> m_connector;
};
