// The desktop smoke test's copy of the app: the product's program, with the
// interface built for the tests' service origin instead of the product's, so
// the smoke test's demo service never has to share a port with a running
// `make run`. The product's executable has no such switch.
#include "app_config.hpp"
#include "program.hpp"
#include "quorvel_test_interface_assets.hpp"

int main(int argc, char** argv) {
  return quorvel::run_program(argc, argv, [] {
    quorvel::AppConfig config = quorvel::default_app_config(quorvel_test::interface_assets());
    config.service_origin = QUORVEL_TEST_SERVICE_ORIGIN;
    return config;
  });
}
