#include "application.hpp"

#include <csignal>
#include <glib-unix.h>

#include "asset_responder.hpp"
#include "builtin_commands.hpp"
#include "callback_guard.hpp"
#include "consent_link.hpp"
#include "content_policy.hpp"
#include "focus_alert.hpp"
#include "main_dispatch.hpp"

namespace quorvel {
namespace {

constexpr const char* kNotificationPermissionFile = "notification-permission";
constexpr const char* kWindowStateFile = "window-state.ini";

std::string display_error() {
  const char* display = g_getenv("DISPLAY");
  const char* wayland = g_getenv("WAYLAND_DISPLAY");
  if ((display == nullptr || display[0] == '\0') && (wayland == nullptr || wayland[0] == '\0')) {
    return "Cannot open display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  }
  return std::string("Cannot open display ") + (display != nullptr ? display : wayland);
}

// Whether registering failed because the instance that held the bus name
// went away while it was being asked (a launch just as the previous one
// quits); the name is free again a moment later.
bool previous_instance_vanished(const GError* error) {
  return error != nullptr && (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
                              g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                              g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER));
}

Result<void> register_on_bus(GApplication* application) {
  constexpr int kAttempts = 10;
  constexpr gulong kPauseMicros = 100'000;
  for (int attempt = 1;; ++attempt) {
    GError* raw_error = nullptr;
    if (g_application_register(application, nullptr, &raw_error) != FALSE) return {};
    const GErrorPtr error(raw_error);
    if (attempt == kAttempts || !previous_instance_vanished(error.get())) {
      return Error{std::string("Could not register the application: ") +
                   (error ? error->message : "unknown error")};
    }
    g_debug("The running instance went away while starting; registering again");
    g_usleep(kPauseMicros);
  }
}

}  // namespace

Application::Application(AppConfig config) : m_config(std::move(config)) {}

Application::~Application() { shut_down(); }

Result<int> Application::run(const std::vector<std::string>& args) {
  // The program name and class make the windows' WM_CLASS the app id, which
  // the desktop entry names as StartupWMClass.
  g_set_prgname(m_config.app_id.c_str());
  // GtkApplication would call gtk_init(), which exits the process without a
  // display; check first so start-up fails with our own message.
  if (gtk_init_check(nullptr, nullptr) == FALSE) return Error{display_error()};
  // GTK's initialisation sets the class from the program name (capitalised).
  gdk_set_program_class(m_config.app_id.c_str());
  // Found once the icon theme holds the installed icons.
  gtk_window_set_default_icon_name(m_config.app_id.c_str());
  if (g_application_id_is_valid(m_config.app_id.c_str()) == FALSE) {
    return Error{"Invalid application id " + m_config.app_id};
  }

  m_application = GObjectPtr<GtkApplication>::adopt(
      gtk_application_new(m_config.app_id.c_str(), G_APPLICATION_HANDLES_OPEN));
  GApplication* application = G_APPLICATION(m_application.get());
  m_signals.push_back(connect_signal(application, "startup", G_CALLBACK(on_startup), this));
  m_signals.push_back(connect_signal(application, "activate", G_CALLBACK(on_activate), this));
  m_signals.push_back(connect_signal(application, "open", G_CALLBACK(on_open), this));
  m_signals.push_back(connect_signal(application, "shutdown", G_CALLBACK(on_shutdown), this));

  if (Result<void> registered = register_on_bus(application); !registered) {
    return registered.error();
  }
  if (m_start_error) return Error{*m_start_error};

  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // SIGTERM (the desktop session ending) and SIGINT (Ctrl+C in a terminal)
  // close the app the same way as its last window, so the engine writes
  // its storage out before the process ends.
  const auto quit_on_signal = +[](gpointer data) -> gboolean {
    g_application_quit(G_APPLICATION(data));
    return G_SOURCE_CONTINUE;
  };
  const guint on_term = g_unix_signal_add(SIGTERM, quit_on_signal, application);
  const guint on_int = g_unix_signal_add(SIGINT, quit_on_signal, application);
  const int status = g_application_run(application, static_cast<int>(args.size()), argv.data());
  g_source_remove(on_term);
  g_source_remove(on_int);
  if (m_start_error) return Error{*m_start_error};
  return status;
}

void Application::on_startup(GApplication* /*application*/, gpointer self) {
  auto* app = static_cast<Application*>(self);
  const bool started = guard_callback("start-up", false, [&] {
    Result<void> result = app->start_up();
    if (!result) app->fail_start(result.error().message);
    return true;
  });
  if (!started) app->fail_start("Unexpected error during start-up");
}

Result<void> Application::start_up() {
  // 1. Shared state, before any window.
  FocusAlert& focus_alert = m_state.manage(std::make_unique<FocusAlert>());

  // 2. Shell services.
  const GCharPtr permission_file(
      g_build_filename(m_config.data_dir.c_str(), kNotificationPermissionFile, nullptr));
  // Built in place: the notifier and the prompt cannot move.
  // NOLINTNEXTLINE(modernize-make-unique)
  m_services.reset(new ShellServices{
      .session_vault = SessionVault(m_config.app_id),
      .link_opener = m_config.link_opener,
      .notifier = {"Quorvel", m_config.app_id},
      .notification_permission = NotificationPermissionStore(permission_file.get()),
      .notification_prompt = {},
      .file_saver = FileSaver({
          .window_label = [this](WebKitWebView* view) { return window_label_of(view); },
          .saved = [this](const SavedFile& file) { file_saved(file); },
          .failed = [this](const std::string& name) { file_not_saved(name); },
      }),
      .updater = Updater(m_config.updater),
  });

  // 3. The command handler.
  m_dispatcher = std::make_unique<CommandDispatcher>(m_config.permissions);
  const CommandEnvironment environment{
      .services = *m_services,
      .version = m_config.version,
      .request_restart = [this] { request_restart(); },
      .focus_alert = focus_alert,
      .windows = [this] { return m_windows.get(); },
      .open_main_window = [this] { return open_main_window(); },
  };
  register_app_commands(*m_dispatcher, environment);
  register_session_commands(*m_dispatcher, m_services->session_vault);
  register_shell_commands(*m_dispatcher, environment);
  register_focus_commands(*m_dispatcher, environment);
  register_update_commands(*m_dispatcher, environment);
  register_file_commands(*m_dispatcher, environment);
  for (auto& [name, handler] : m_config.extra_commands) m_dispatcher->add(name, handler);

  // The web context every window shares, serving the asset table.
  const NotificationPermissionStore* store = &m_services->notification_permission;
  auto notification_permission = [store] { return store->load(); };
  Result<std::unique_ptr<WebContext>> context = WebContext::create({
      .data_dir = m_config.data_dir,
      .cache_dir = m_config.cache_dir,
      .responder =
          AssetResponder(m_config.assets, ContentPolicy::for_interface(m_config.service_origin)),
      .notification_permission = notification_permission,
      .on_download =
          [saver = &m_services->file_saver](WebKitDownload* download) { saver->take(download); },
  });
  if (!context) return context.error();
  m_web_context = std::move(context).value();
  m_windows = std::make_unique<WindowManager>(
      m_application.get(),
      ViewEnvironment{.context = m_web_context->get(),
                      .link_opener = *m_services->link_opener,
                      .notification_permission = notification_permission,
                      .developer_extras = m_config.developer_extras},
      *m_dispatcher);
  return {};
}

void Application::on_activate(GApplication* /*application*/, gpointer self) {
  auto* app = static_cast<Application*>(self);
  guard_callback("activate", [&] { app->activate(); });
}

// 4. The main window; a later activation (a second launch) brings it back.
void Application::activate() {
  if (m_start_error || !m_windows) return;
  if (AppWindow* main = m_windows->find(kMainLabel)) {
    g_debug("Activated again: presenting the main window");
    main->present();
    return;
  }
  Result<AppWindow*> main = open_main_window();
  if (main) {
    m_started_main_window = true;
    return;
  }
  if (!m_started_main_window) {
    fail_start(main.error().message);
  } else {
    g_warning("Could not reopen the main window: %s", main.error().message.c_str());
  }
}

void Application::on_open(GApplication* /*application*/, GFile** files, gint count, gchar* /*hint*/,
                          gpointer self) {
  auto* app = static_cast<Application*>(self);
  guard_callback("open", [&] {
    for (gint i = 0; i < count; ++i) {
      const GCharPtr uri(g_file_get_uri(files[i]));
      app->open_link(uri ? uri.get() : "");
    }
  });
}

// Reached from the command line of this or a second launch, and from any
// program on the session bus (the Open method), so the link is checked
// here again. Only the id goes on, inside a route the host writes itself;
// the view loads the app's own page, never the given address.
void Application::open_link(const std::string& link) {
  const std::optional<std::string> request = consent_request_of_link(link);
  if (!request) {
    // Not logged: it comes from outside and may hold anything.
    g_message("Refused a link handed to the app");
    return;
  }
  activate();
  AppWindow* main = m_windows ? m_windows->find(kMainLabel) : nullptr;
  if (main == nullptr) return;
  g_debug("Opening the consent view for a request");
  const char* current = webkit_web_view_get_uri(main->view());
  std::string page =
      current != nullptr && is_app_page_uri(current) ? current : std::string(kStartPageUri);
  page = page.substr(0, page.find('#')) + consent_fragment(*request);
  // Only the fragment differs from the page shown: the interface follows it
  // without reloading.
  webkit_web_view_load_uri(main->view(), page.c_str());
}

// The main window opens where it was last closed, as far as the monitors
// present allow, and its geometry is written back when it goes away.
Result<AppWindow*> Application::open_main_window() {
  WindowSpec spec = main_window_spec();
  if (m_config.config_dir.empty()) return m_windows->open(spec);
  const GCharPtr path(g_build_filename(m_config.config_dir.c_str(), kWindowStateFile, nullptr));
  WindowStateFile state_file(path.get());
  const MonitorSnapshot monitors = current_monitors(gdk_display_get_default());
  const WindowPlacement placement =
      place_window(state_file.load(spec.label), monitors.layout(), {spec.width, spec.height},
                   {spec.min_width, spec.min_height});
  spec.width = placement.size.width;
  spec.height = placement.size.height;
  return m_windows->open(spec, [&](GtkWindow* window) {
    apply_placement(window, placement);
    m_main_window_state =
        std::make_unique<WindowStateKeeper>(window, spec.label, state_file, placement);
  });
}

void Application::on_shutdown(GApplication* /*application*/, gpointer self) {
  guard_callback("shutdown", [&] { static_cast<Application*>(self)->shut_down(); });
}

void Application::shut_down() {
  // Alerts still asleep must not reach for the notifier once it is gone.
  if (m_services) {
    m_state.get<FocusAlert>().close();
    // A download must not hold up the quit.
    m_services->updater.cancel_install();
  }
  m_windows.reset();
  // After the windows: destroying the main window writes its geometry.
  m_main_window_state.reset();
  m_web_context.reset();
  m_dispatcher.reset();
  m_services.reset();
}

void Application::fail_start(const std::string& message) {
  if (!m_start_error) m_start_error = message;
  if (m_application) g_application_quit(G_APPLICATION(m_application.get()));
}

void Application::request_restart() {
  m_restart_requested = true;
  // Deferred, so the reply to the calling page is sent first.
  dispatch_to_main(
      [application = m_application] { g_application_quit(G_APPLICATION(application.get())); });
}

std::string Application::window_label_of(WebKitWebView* view) const {
  if (!m_windows || view == nullptr) return {};
  for (const std::string_view label : {kMainLabel, kFocusLabel}) {
    const AppWindow* window = m_windows->find(label);
    if (window != nullptr && window->view() == view) return std::string(label);
  }
  return {};
}

// Told on the desktop when notifications are permitted; a file the page
// asked to open goes to the desktop's default application for its type.
void Application::file_saved(const SavedFile& file) {
  g_debug("Saved %s", file.path.c_str());
  if (m_services->notification_permission.load() == NotificationPermission::kGranted) {
    const auto shown =
        m_services->notifier.show("Arquivo salvo", file.name + " está em " + file.folder + ".");
    if (!shown) g_message("The saved-file notification was not shown");
  }
  if (!file.open_after) return;
  const GCharPtr uri(g_filename_to_uri(file.path.c_str(), nullptr, nullptr));
  if (Result<void> opened = m_services->link_opener->open(uri.get()); !opened) {
    g_warning("Could not open the saved file: %s", opened.error().message.c_str());
  }
}

void Application::file_not_saved(const std::string& name) {
  if (m_services->notification_permission.load() != NotificationPermission::kGranted) return;
  const auto shown = m_services->notifier.show(
      "Arquivo não salvo", "Não foi possível salvar " + name + " em Downloads.");
  if (!shown) g_message("The failed-save notification was not shown");
}

Result<AppWindow*> Application::open_window(const WindowSpec& spec) {
  if (!m_windows) return Error{"The application is not running"};
  return m_windows->open(spec);
}

}  // namespace quorvel
