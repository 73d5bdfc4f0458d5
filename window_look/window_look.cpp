#include "window_look/window_look.h"

#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>

void look_main_window(Fl_Window* window)
{
    window->box(FL_PLASTIC_UP_BOX);
    window->color(kPanelColour);
    window->labelfont(FL_COURIER_ITALIC);
    window->labelcolor(158);
}

Fl_Button* make_look_button(int x, int y, int w, int h)
{
    Fl_Button* b = new Fl_Button(x, y, w, h);
    b->box(FL_PLASTIC_UP_BOX);
    b->color(kPanelColour);
    return b;
}

void look_portuguese_dialogs()
{
    fl_close = "Fechar";
    fl_cancel = "Cancelar";
    fl_yes = "Sim";
    fl_no = "Não";
    Fl_File_Chooser::add_favorites_label = "Adicionar aos favoritos";
    Fl_File_Chooser::all_files_label = "Todos os arquivos (*)";
    Fl_File_Chooser::custom_filter_label = "Filtro personalizado";
    Fl_File_Chooser::existing_file_label = "Escolha um arquivo existente.";
    Fl_File_Chooser::favorites_label = "Favoritos";
    Fl_File_Chooser::filename_label = "Nome:";
    Fl_File_Chooser::filesystems_label = "Sistemas de arquivos";
    Fl_File_Chooser::hidden_label = "Mostrar arquivos ocultos";
    Fl_File_Chooser::manage_favorites_label = "Organizar favoritos";
    Fl_File_Chooser::new_directory_label = "Nome da nova pasta:";
    Fl_File_Chooser::new_directory_tooltip = "Criar uma nova pasta.";
    Fl_File_Chooser::preview_label = "Prévia";
    Fl_File_Chooser::save_label = "Gravar";
    Fl_File_Chooser::show_label = "Mostrar:";
}
