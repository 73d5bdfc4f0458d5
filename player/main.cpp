// The player: one main window around the OpenGL view, idle refresh, and the
// toolkit's event loop.
//   zivo-player [--size WxH] [FILE | TAKE-FOLDER]
// opens the name as the load command does, the animation being WxH (else a
// take's own size, else 720x480).
#include "file_commands/animation_size.h"
#include "files/printable_text.h"
#include "player/zivo_player_ui.h"
#include "texts/player_texts.h"

#include <FL/Fl.H>

#include <cstdio>
#include <string>

#include <getopt.h>

// The application state: the one window object and its window.
static ZivoPlayerUI* p;
static Fl_Double_Window* w;

void redraw_panel(void*)
{
    p->imgv->redraw();
    ImgList* list = p->imgv->anim_list;
    if (list != nullptr && list->current != nullptr)
        p->sl_play->value(list->current->fnum);
    else
        p->sl_play->value(0);
    p->show_animation_info();
}

void readPreferences()
{
    p->load_mode = 0;
}

namespace {

struct Options {
    int width = kDefaultAnimationWidth;
    int height = kDefaultAnimationHeight;
    bool size_given = false;
    std::string name;  // to load at start, when given
    bool load = false;
};

// -1 when the options were good; otherwise the exit status.
int parse(int argc, char** argv, Options& o)
{
    enum { kSize = 256, kVersion };
    static const option longs[] = {
        {"help", no_argument, nullptr, 'h'},
        {"size", required_argument, nullptr, kSize},
        {"version", no_argument, nullptr, kVersion},
        {nullptr, 0, nullptr, 0},
    };
    int c;
    opterr = 0;  // unknown switches are reported below, and ignored
    while ((c = getopt_long(argc, argv, "h", longs, nullptr)) != -1) {
        switch (c) {
        case 'h':
            std::fputs(texts::tr(texts::player_usage), stdout);
            return 0;
        case kVersion:
            std::printf("zivo-player %s\n", ZIVO_VERSION);
            return 0;
        case kSize:
            if (!parse_animation_size(optarg, o.width, o.height)) {
                std::fprintf(stderr, "zivo-player: --size takes WIDTHxHEIGHT (1 to %d each), not '%s'\n",
                             kMaxAnimationSide, optarg);
                std::fputs(texts::tr(texts::player_usage), stderr);
                return 2;
            }
            o.size_given = true;
            break;
        default:
            // A desktop launcher or a habit may pass switches we do not
            // know: the player never refused them, so they stay harmless.
            if (optopt != 0)
                std::fprintf(stderr, "zivo-player: ignoring option '-%c'\n", optopt);
            else
                std::fprintf(stderr, "zivo-player: ignoring option '%s'\n",
                             printable(argv[optind - 1]).c_str());
            break;
        }
    }
    if (argc - optind > 1)
        std::fprintf(stderr, "zivo-player: opening '%s' only\n", printable(argv[optind]).c_str());
    if (argc - optind >= 1) {
        o.name = argv[optind];
        o.load = true;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    texts::use_reader_language();
    Options o;
    const int status = parse(argc, argv, o);
    if (status >= 0)
        return status;

    p = new ZivoPlayerUI();  // every member zero but the animation's size
    w = p->make_window();
    p->imgv->mode = 1;  // memory view: the player opens no camera
    p->set_language_ui();
    readPreferences();
    p->anim_width = o.width;
    p->anim_height = o.height;
    p->size_given = o.size_given;
    p->imgv->initialize(o.width, o.height);
    w->show(1, argv);
    Fl::add_idle(redraw_panel, nullptr);
    if (o.load)
        p->load_file(&o.name[0]);
    return Fl::run();
}
