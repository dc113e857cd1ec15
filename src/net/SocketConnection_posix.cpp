// The host build carries no socket layer of its own: the client's protocol
// is checked there over scripted connections.
#include "net/HttpConnection.h"

namespace tv {

HttpConnector* SocketConnector() { return nullptr; }

}  // namespace tv
