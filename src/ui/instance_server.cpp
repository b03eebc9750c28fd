/*
 * Takes handovers from later starts over a local socket. Listen removes a stale socket file and
 * listens. Each connection's bytes pile up until DecodeHandover reports a whole message, which
 * goes to the handler before a one-byte "K" reply and a disconnect. Malformed data aborts the
 * connection, and so does the timer once kIdleLimitMs has passed since it was accepted.
 */
#include "ui/instance_server.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QTimer>

#include "base/text.h"
#include "runtime/log.h"

namespace cz {
namespace {

// A later start that connects and then sends nothing is dropped after this.
constexpr int kIdleLimitMs = 5000;

}  // namespace

struct InstanceServer::Impl {
  Handler handler;
  InstanceClaim claim;
  QLocalServer server;

  void Accept() {
    while (QLocalSocket* socket = server.nextPendingConnection()) {
      // One buffer per connection on the heap, deleted when its socket is destroyed.
      auto* received = new QByteArray;
      QObject::connect(socket, &QObject::destroyed, [received] { delete received; });
      // Sockets delete themselves once disconnected, which also frees their buffer.
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      // The socket is the timer's context, so the abort never fires after the socket is gone.
      QTimer::singleShot(kIdleLimitMs, socket, [socket] { socket->abort(); });
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received] {
        *received += socket->readAll();
        std::vector<std::string> args;
        switch (DecodeHandover(std::string_view(received->constData(), size_t(received->size())), args)) {
          // A partial message waits for more data.
          case HandoverDecode::kIncomplete:
            return;
          case HandoverDecode::kBad:
            CZ_LOG_FAILURE(u"Refused a malformed handover from a later start");
            socket->abort();
            return;
          case HandoverDecode::kDone:
            break;
        }
        received->clear();
        // The handler runs before the reply is sent, so the later start hears "K" only once its
        // files were taken.
        if (handler) handler(std::move(args));
        socket->write("K", 1);
        socket->disconnectFromServer();
      });
    }
  }
};

InstanceServer::InstanceServer(Handler handler) : impl_(std::make_unique<Impl>()) {
  impl_->handler = std::move(handler);
  // The lambda keeps the Impl pointer, which does not move because Impl lives on the heap.
  QObject::connect(&impl_->server, &QLocalServer::newConnection, [impl = impl_.get()] { impl->Accept(); });
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen(const std::string& folder, InstanceClaim claim) {
  const QString path = QString::fromStdString(InstanceSocketPath(folder));
  // Only a holder of the claim gets here, so a socket file already there is a dead instance's.
  QLocalServer::removeServer(path);
  // Only the same user may connect.
  impl_->server.setSocketOptions(QLocalServer::UserAccessOption);
  if (!impl_->server.listen(path)) {
    CZ_LOG_FAILURE(u"Can't listen on %s: %s", U16(path.toStdString()), U16(impl_->server.errorString().toStdString()));
    return false;
  }
  // The claim is kept only once listening works; on failure it ends with this call.
  impl_->claim = std::move(claim);
  return true;
}

}  // namespace cz
