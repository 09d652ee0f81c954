/*
 * Keeps the one installed Platform, which owns the services handed to its constructor, and shows
 * warnings through it. install() has to run before current(), which otherwise ends the program
 * with qFatal.
 */
#include "platform/platform.h"

#include "platform/application.h"

#include <QtGlobal>

namespace tsn {
namespace {
std::unique_ptr<Platform>& installed()
{
    static std::unique_ptr<Platform> platform;
    return platform;
}
} // namespace

Platform::Platform(std::unique_ptr<MessageBoxes> messages, std::unique_ptr<FileDialogs> files,
                   std::unique_ptr<MailLauncher> mail, std::unique_ptr<SystemInfo> system,
                   std::unique_ptr<Clock> clock)
    : messages_(std::move(messages)), files_(std::move(files)), mail_(std::move(mail)),
      system_(std::move(system)), clock_(std::move(clock))
{
}

Platform::~Platform() = default;

Platform& Platform::current()
{
    if (!installed())
        qFatal("No platform is installed: main() installs one with Platform::install.");
    return *installed();
}

std::unique_ptr<Platform> Platform::install(std::unique_ptr<Platform> platform)
{
    // After the swap the parameter holds the previous platform, null on the first call. The caller
    // then owns it: dropping the result destroys it, and references got from current() before go
    // with it.
    std::swap(installed(), platform);
    return platform;
}

void showWarning(QWidget* parent, const QString& text)
{
    MessageRequest request;
    request.title = application::title();
    request.text = text;
    request.icon = MsgIcon::Exclamation;
    request.buttons = MsgButtons::Ok;
    Platform::current().messages().show(parent, request);
}

} // namespace tsn
