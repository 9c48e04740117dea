// deskwizard-ui-viewer: shows one root of an interface file as the wizard would, for the interface
// tests and for looking at a screen by eye.
//
//   deskwizard-ui-viewer [OPTION...] FILE ROOT
//     --frame              pack ROOT into the content box of the main window of deskwizard.glade
//                          beside FILE, as the wizard shows a screen
//     --names A,B,...      fail unless the tree of ROOT has every one of these widgets
//     --pack FILE:ROOT:BOX:POS   also build ROOT of FILE and pack it into BOX at position POS
//     --picture PNG:SCALE:BOX:POS  put the picture, scaled, into BOX at position POS
//     --show A,B / --hide A,B    show or hide widgets, as the wizard does on its own
//     --white A,B          give widgets the white background that the wizard gives them
//     --markup NAME=TEXT   set a label's markup, as the wizard sets titles
//     --check WxH          fail unless the window fits WxH, nothing is clipped and every field
//                          can be reached by keyboard and has an accessible name
//     --unlabelled A,B     fields that need no mnemonic label of their own: the later rows of a
//                          table whose heading labels the first row
//     --wait               print "ready" once drawn, then stay until standard input closes, and
//                          print "focus NAME" whenever the keyboard focus moves
#include "ui_checks.h"

#include <glade/glade.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using velmora::wizard_ui::Problems;

constexpr const char* kMainFile = "deskwizard.glade";
constexpr const char* kMainRoot = "mainwindow";
constexpr const char* kContentBox = "screencontentvbox";

struct Options {
    bool frame = false;
    bool wait = false;
    std::string check;
    std::vector<std::string> names, packs, pictures, show, hide, white, markups, unlabelled;
    std::string file, root;
};

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

bool parse(int argc, char** argv, Options& options)
{
    std::vector<std::string> plain;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        auto list = [&](std::vector<std::string>& into, char separator) {
            if (i + 1 >= argc)
                return false;
            for (auto& part : split(argv[++i], separator))
                into.push_back(part);
            return true;
        };
        bool fine = true;
        if (word == "--frame")
            options.frame = true;
        else if (word == "--wait")
            options.wait = true;
        else if (word == "--check" && i + 1 < argc)
            options.check = argv[++i];
        else if (word == "--names" || word == "--show" || word == "--hide" || word == "--white" ||
                 word == "--unlabelled")
            fine = list(word == "--names"   ? options.names
                        : word == "--show"  ? options.show
                        : word == "--hide"  ? options.hide
                        : word == "--white" ? options.white
                                            : options.unlabelled,
                        ',');
        else if (word == "--pack" || word == "--picture" || word == "--markup")
            fine = list(word == "--pack"      ? options.packs
                        : word == "--picture" ? options.pictures
                                              : options.markups,
                        '\n');
        else
            plain.push_back(word);
        if (!fine)
            return false;
    }
    if (plain.size() != 2)
        return false;
    options.file = plain[0];
    options.root = plain[1];
    return true;
}

GladeXML* load(const std::string& file, const std::string& root)
{
    GladeXML* tree = glade_xml_new(file.c_str(), root.c_str(), nullptr);
    if (!tree || !glade_xml_get_widget(tree, root.c_str()))
        std::fprintf(stderr, "%s has no root %s\n", file.c_str(), root.c_str());
    return tree;
}

// Finds a widget in any of the trees built so far.
GtkWidget* find(const std::vector<GladeXML*>& trees, const std::string& name)
{
    for (GladeXML* tree : trees)
        if (GtkWidget* widget = glade_xml_get_widget(tree, name.c_str()))
            return widget;
    std::fprintf(stderr, "no widget %s\n", name.c_str());
    return nullptr;
}

void pack_at(GtkWidget* box, GtkWidget* child, int position)
{
    gtk_box_pack_start(GTK_BOX(box), child, TRUE, TRUE, 0);
    gtk_box_reorder_child(GTK_BOX(box), child, position);
}

// Builds the window that shows ROOT: its own when it is a window, else the wizard's frame or a
// plain window.
GtkWidget* build_window(const Options& options, std::vector<GladeXML*>& trees)
{
    GladeXML* tree = load(options.file, options.root);
    if (!tree)
        return nullptr;
    trees.push_back(tree);
    GtkWidget* root = glade_xml_get_widget(tree, options.root.c_str());
    if (GTK_IS_WINDOW(root))
        return root;
    GtkWidget* window = nullptr;
    if (options.frame) {
        const auto main_file = std::filesystem::path(options.file).parent_path() / kMainFile;
        GladeXML* main = load(main_file.string(), kMainRoot);
        if (!main)
            return nullptr;
        trees.push_back(main);
        window = glade_xml_get_widget(main, kMainRoot);
        pack_at(glade_xml_get_widget(main, kContentBox), root, 0);
    } else {
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_container_add(GTK_CONTAINER(window), root);
    }
    gtk_widget_show(root);
    return window;
}

bool add_extras(const Options& options, std::vector<GladeXML*>& trees)
{
    for (const auto& pack : options.packs) {
        const auto part = split(pack, ':');
        GladeXML* tree = part.size() == 4 ? load(part[0], part[1]) : nullptr;
        GtkWidget* box = tree ? find(trees, part[2]) : nullptr;
        if (!box)
            return false;
        trees.push_back(tree);
        GtkWidget* child = glade_xml_get_widget(tree, part[1].c_str());
        gtk_widget_show(child);
        gtk_box_pack_start(GTK_BOX(box), child, FALSE, FALSE, 6);
        gtk_box_reorder_child(GTK_BOX(box), child, std::stoi(part[3]));
    }
    for (const auto& picture : options.pictures) {
        const auto part = split(picture, ':');
        GdkPixbuf* full =
            part.size() == 4 ? gdk_pixbuf_new_from_file(part[0].c_str(), nullptr) : nullptr;
        GtkWidget* box = full ? find(trees, part[2]) : nullptr;
        if (!box)
            return false;
        const double scale = std::stod(part[1]);
        GdkPixbuf* scaled =
            gdk_pixbuf_scale_simple(full, int(gdk_pixbuf_get_width(full) * scale),
                                    int(gdk_pixbuf_get_height(full) * scale), GDK_INTERP_BILINEAR);
        GtkWidget* image = gtk_image_new_from_pixbuf(scaled);
        gtk_widget_show(image);
        gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
        gtk_box_reorder_child(GTK_BOX(box), image, std::stoi(part[3]));
    }
    return true;
}

bool apply_states(const Options& options, const std::vector<GladeXML*>& trees)
{
    GdkColor white;
    gdk_color_parse("white", &white);
    using Act = void (*)(GtkWidget*);
    using Step = std::pair<const std::vector<std::string>*, Act>;
    for (const auto& [names, act] :
         {Step{&options.show, gtk_widget_show}, Step{&options.hide, gtk_widget_hide}})
        for (const auto& name : *names)
            if (GtkWidget* widget = find(trees, name))
                act(widget);
            else
                return false;
    for (const auto& name : options.white)
        if (GtkWidget* widget = find(trees, name))
            gtk_widget_modify_bg(widget, GTK_STATE_NORMAL, &white);
        else
            return false;
    for (const auto& markup : options.markups) {
        const auto equals = markup.find('=');
        GtkWidget* label =
            equals == std::string::npos ? nullptr : find(trees, markup.substr(0, equals));
        if (!label || !GTK_IS_LABEL(label))
            return false;
        gtk_label_set_markup(GTK_LABEL(label), markup.substr(equals + 1).c_str());
    }
    return true;
}

bool has_names(const Options& options, GladeXML* tree)
{
    bool all = true;
    for (const auto& name : options.names)
        if (!glade_xml_get_widget(tree, name.c_str())) {
            std::printf("missing %s\n", name.c_str());
            all = false;
        }
    return all;
}

// Shows the window and lets GTK lay it out and draw it completely.
void show_and_settle(GtkWidget* window)
{
    gtk_widget_show(window);
    while (!GTK_WIDGET_MAPPED(window) || gtk_events_pending())
        gtk_main_iteration();
    gdk_window_process_all_updates();
    gdk_flush();
}

Problems run_checks(const std::string& size, GtkWidget* window,
                    const std::vector<std::string>& unlabelled)
{
    Problems problems;
    int width = 0, height = 0;
    if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2) {
        problems.push_back("--check wants WIDTHxHEIGHT");
        return problems;
    }
    velmora::wizard_ui::check_fits(window, width, height, problems);
    velmora::wizard_ui::check_nothing_clipped(window, problems);
    velmora::wizard_ui::check_keyboard_access(window, unlabelled, problems);
    return problems;
}

// The widget that has the focus may be the inside of a composite one: name the nearest widget
// that the interface file names.
void report_focus(GtkWindow*, GtkWidget* focus, gpointer)
{
    for (GtkWidget* widget = focus; widget; widget = gtk_widget_get_parent(widget))
        if (const char* name = glade_get_widget_name(widget)) {
            std::printf("focus %s\n", name);
            std::fflush(stdout);
            return;
        }
}

void stay_until_input_closes(GtkWidget* window)
{
    g_signal_connect_after(window, "set-focus", G_CALLBACK(report_focus), nullptr);
    std::puts("ready");
    std::fflush(stdout);
    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(
        input, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR),
        [](GIOChannel* channel, GIOCondition, gpointer) -> gboolean {
            char buffer[256];
            gsize got = 0;
            if (g_io_channel_read_chars(channel, buffer, sizeof buffer, &got, nullptr) !=
                G_IO_STATUS_NORMAL)
                gtk_main_quit();
            return TRUE;
        },
        nullptr);
    gtk_main();
}

} // namespace

// The wizard binds handlers by name; the viewer binds none, so that a screen shows as built.
int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: deskwizard-ui-viewer [OPTION...] FILE ROOT\n");
        return 2;
    }
    std::vector<GladeXML*> trees;
    GtkWidget* window = build_window(options, trees);
    if (!window || !add_extras(options, trees) || !apply_states(options, trees))
        return 1;
    bool passed = has_names(options, trees.front());
    show_and_settle(window);
    if (!options.check.empty())
        for (const auto& problem : run_checks(options.check, window, options.unlabelled)) {
            std::printf("%s\n", problem.c_str());
            passed = false;
        }
    if (options.wait)
        stay_until_input_closes(window);
    return passed ? 0 : 1;
}
