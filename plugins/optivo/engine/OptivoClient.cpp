/*
 * Builds the connector holder on the first getInstance and hands out shared pointers, so a
 * connector outlives deleteInstance while a caller still keeps one.
 */
#include "OptivoClient.h"

#include "COptivoConnector.h"
#include "OptivoLog.h"

OptivoClient* OptivoClient::m_instance = nullptr;

OptivoClient::OptivoClient()
    : m_connector(std::make_shared<OrvPluginOptivo::COptivoConnector>(nullptr))
{
}

OptivoClient::~OptivoClient()
{
    qCDebug(lcOptivo) << "OptivoClient::~OptivoClient()" << "I'm done !";
    m_connector.reset();
}

OptivoClient* OptivoClient::getInstance()
{
    if (!m_instance)
        m_instance = new OptivoClient();
    return m_instance;
}

void OptivoClient::deleteInstance()
{
    delete m_instance;
    // Cleared so that a later getInstance builds a new holder instead of returning the deleted
    // one.
    m_instance = nullptr;
}

std::shared_ptr<OrvPluginOptivo::COptivoConnector> OptivoClient::getOptivoConnector() const
{
    return m_connector;
}
