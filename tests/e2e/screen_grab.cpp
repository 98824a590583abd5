// Saves the whole screen of the display as a PNG file: the tests' screenshots.
// ImageMagick's import did the same at nearly twice the processor time, most
// of it spent starting up, and the tests take hundreds.
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen_grab file.png\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                          screen->width_in_pixels, screen->height_in_pixels, ~0U),
                            nullptr),
        &std::free);
    // A 24-bit screen comes as 32 bits a pixel in the machine's order, which
    // is QImage's RGB32; the virtual displays of the tests are such screens.
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    if (!image || image->depth != 24 ||
        xcb_get_image_data_length(image.get()) < width * height * 4) {
        std::fprintf(stderr, "the screen is not a 24-bit one\n");
        return 1;
    }
    const QImage shot(xcb_get_image_data(image.get()), width, height, width * 4,
                      QImage::Format_RGB32);
    if (!shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    xcb_disconnect(connection);
    return 0;
}
