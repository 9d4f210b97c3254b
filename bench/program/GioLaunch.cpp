/* quillary-bench-gio-launch URL...: the floor of a workspace's start. One small process opens
 * each address with its default application through GIO, one after the other, as a desktop's
 * launcher does. */
#include <gio/gio.h>
#include <cstdio>

int main(int argc, char **argv)
{
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        GError *error = nullptr;
        if (!g_app_info_launch_default_for_uri(argv[i], nullptr, &error)) {
            std::fprintf(stderr, "quillary-bench-gio-launch: %s: %s\n", argv[i], error ? error->message : "failed");
            g_clear_error(&error);
            failed = 1;
        }
    }
    return failed;
}
