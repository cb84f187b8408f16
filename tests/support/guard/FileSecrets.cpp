// Linked into every test program: server passwords go to the file beside the account-set list of
// the test's own program folder, never to the desktop's secret store of whoever runs the tests.
#include "data/SecretStore.h"

#include <QCoreApplication>

namespace {

void UseFileStore()
{
    SetSecretStore(std::make_unique<TFileSecretStore>());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(UseFileStore)
