// Writes the manual page tillvox(1) and the bash completion of tillvox from
// the program's own parser, so that every subcommand and option added there
// appears in both. Run by the build: tillvox_docs man|bash OUT [EXAMPLE.job]
#include <CLI/CLI.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/JobScript.h"
#include "cli/Program.h"
#include "cli/SerialOptions.h"
#include "cli/Usage.h"
#include "core/Tillvox.h"
#include "localization/VkTranslation.h"

namespace tillvox::cli {
namespace {

// Text for troff: backslashes, hyphens and double quotes as troff escapes
// (quotes would otherwise group macro arguments), and no line starting with
// a control character.
std::string Roff(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (const char c : text) {
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else if (c == '"') {
      out += "\\(dq";
    } else {
      out += c;
    }
    lineStart = c == '\n';
  }
  return out;
}

std::vector<const CLI::App*> Subcommands(const CLI::App& app) { return app.get_subcommands({}); }

std::vector<CLI::Option*> Options(CLI::App& app) {
  return app.get_options([](CLI::Option*) { return true; });
}

// The value words an option accepts, when it accepts only a few (OneOf).
std::vector<std::string> Choices(CLI::Option* opt) {
  for (int i = 0;; ++i) {
    CLI::Validator* validator = nullptr;
    try {
      validator = opt->get_validator(i);
    } catch (const CLI::OptionNotFound&) {
      return {};
    }
    const std::string name = validator->get_name();
    if (name.rfind(kOneOfPrefix, 0) != 0) continue;
    std::vector<std::string> words;
    std::istringstream in(name.substr(std::string(kOneOfPrefix).size()));
    for (std::string word; std::getline(in, word, '|');) words.push_back(word);
    return words;
  }
}

std::string OptionLabel(CLI::Option* opt, const CLI::App& sub) {
  // The help's own wording of names and value, as in "tillvox help SUB".
  std::string label =
      opt->get_positional() ? opt->get_name(true, false) : opt->get_name(false, true);
  const auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(sub.get_formatter());
  return formatter ? label + formatter->make_option_opts(opt) : label;
}

// Short descriptions of the job-script operations, by name; an operation
// without one is still listed with its form.
const std::map<std::string, std::string> kOperationText = {
    {"Initialize", "Inicializa a impressora."},
    {"NewLine", "Termina a linha."},
    {"LineFeed", "Avança n linhas."},
    {"CutPaper",
     "Corta o papel com o corte usual do modelo; partial (parcial) ou full (total) pede esse "
     "corte, nos modelos que o têm."},
    {"OpenDrawer", "Abre a gaveta de dinheiro."},
    {"SetFontWidth", "Largura da fonte: normal, condensada ou expandida."},
    {"SetFontStyles", "Estilos da fonte; sem nenhum, volta ao texto simples."},
    {"SetAlignment", "Alinhamento: à esquerda, à direita ou centralizado."},
    {"Print", "Imprime o texto e depois n quebras de linha."},
    {"PrintCode128",
     "Imprime um código de barras Code 128 no subconjunto dado; true imprime também os dígitos."},
    {"PrintQRCode",
     "Imprime um código QR; size é o lado do módulo em pontos (na faixa do modelo: 1 a 16 em "
     "ESC/POS e "
     "Daruma, 1 a 24 na Bematech, 4 a 16 de 4 em 4 na Datecs) e level a correção de erros "
     "(L, M, Q ou H). Sem eles, o código sai como sempre saiu."},
    {"SendText", "Envia o texto à impressora tal como está."},
    {"SendBytes", "Envia os bytes dados por seus códigos decimais separados por vírgulas."},
    {"PrintImage",
     "Imprime uma imagem PNG, JPEG, BMP ou GIF em preto e branco, reduzida à largura do papel; "
     "um nome relativo é procurado na pasta do roteiro. threshold usa um limiar, diffusion "
     "(padrão) difusão de erro."},
    {"PrintBarcode",
     "Imprime um código de barras do tipo dado; o dígito verificador omitido é calculado. "
     "height em pontos, width do módulo em pontos, text onde ficam os dígitos."},
    {"PrintPDF417",
     "Imprime um código PDF417 com as colunas, o nível de correção e o módulo dados."},
    {"SetCodePage", "Tabela de caracteres do texto que se segue; Initialize volta a windows1252."},
    {"PrintWrapped",
     "Imprime o texto quebrado nos espaços em linhas da largura da linha (caracteres, não "
     "bytes); uma palavra maior que a linha é cortada no fim da linha. Depois, n quebras."},
    {"SetColumns",
     "Define as colunas de PrintRow: largura em caracteres (0: o que sobra da linha) e "
     "alinhamento de cada uma, com um espaço entre colunas. Larguras que não cabem na linha são "
     "recusadas."},
    {"PrintRow",
     "Imprime uma célula por coluna; uma célula maior que a coluna continua nas linhas "
     "seguintes, dentro da coluna, com as outras colunas em branco."},
    {"PrintRule",
     "Imprime uma linha de um lado a outro: single (-) ou double (=), ou os traços de "
     "desenho de caixa nas tabelas pc437, pc850, pc858 e pc860."},
    {"SetTextSize",
     "Largura e altura do texto, de 1 a 8 cada (GS !), dentro do que o modelo tem; a linha "
     "passa a ter a largura dividida pela largura do texto. Initialize volta a 1 1."},
    {"SetInverted", "Texto branco sobre preto (true) ou normal (false), nos modelos que o têm."},
};

void WriteManual(CLI::App& app, const std::string& example, std::ostream& out) {
  out << ".\\\" Generated by tillvox_docs from the program's parser; do not edit.\n"
      << ".TH TILLVOX 1 \"\" \"Tillvox " << ProgramVersion() << "\" \"Comandos do usuário\"\n"
      << ".SH NOME\ntillvox \\- imprime recibos em impressoras de bobina\n"
      << ".SH SINOPSE\n";
  for (const CLI::App* sub : Subcommands(app)) {
    out << ".B tillvox " << Roff(sub->get_name()) << "\n[OPÇÕES]";
    for (const CLI::Option* opt : sub->get_options()) {
      if (opt->get_positional()) {
        out << (opt->get_required() ? " " : " [") << Roff(opt->get_name(true, false))
            << (opt->get_required() ? "" : "]");
      }
    }
    out << "\n.br\n";
  }
  out << ".B tillvox \\-\\-version\n"
      << ".SH DESCRIÇÃO\n"
      << "O \\fBtillvox\\fR é o programa de linha de comando do Tillvox: lista os modelos de "
         "impressora e os "
         "dispositivos de saída, executa roteiros de impressão e os trabalhos de demonstração do "
         "TillvoxDemo, desenha em PNG o recibo que um modelo imprimiria e pergunta a uma "
         "impressora seu estado e quem ela é. Um dispositivo é um "
         "arquivo, uma porta serial (COM1 a COM9; no Linux também /dev/ttyUSB0, /dev/ttyACM0, "
         "/dev/usb/lp0), uma impressora de rede (socket://ENDEREÇO[:PORTA], porta 9100 se "
         "omitida) ou uma impressora instalada no spooler (CUPS), que recebe os bytes como "
         "trabalho bruto. Um nome sem barra é antes procurado entre as impressoras instaladas; "
         "para gravar um arquivo, escreva o caminho com uma barra (./recibo.prn), o que vale "
         "também quando o spooler não responde.\n"
      << ".PP\n"
      << "No Windows, as impressoras são as do spooler do Windows e as portas são COMn; "
         "socket:// funciona como no Linux; render, serve e \\-\\-preview não existem, "
         "identify não lê a identificação USB (/dev/usb/lp*), e "
         "\\-\\-wait não acompanha trabalhos do spooler do Windows (avisa que não se aplica).\n"
      << ".PP\n"
      << "A completação do bash (instalada em share/bash\\-completion/completions) completa "
         "subcomandos, opções, nomes de modelo, dispositivos e os valores das opções.\n"
      << ".PP\n"
      << "Todas as mensagens são em português; cada erro da linha de comando é uma só linha na "
         "saída de erro, que diz o que está errado e o que é aceito.\n"
      << ".SH SUBCOMANDOS\n";
  for (const CLI::App* constSub : Subcommands(app)) {
    CLI::App& sub = *app.get_subcommand(constSub->get_name());
    out << ".SS " << Roff(sub.get_name()) << "\n" << Roff(sub.get_description()) << "\n";
    // The arguments first, then each group of options in the order the help
    // shows them.
    std::vector<std::string> groups{""};
    for (CLI::Option* opt : Options(sub)) {
      const std::string group = opt->get_positional() ? "" : opt->get_group();
      if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
    }
    for (const std::string& group : groups) {
      bool headed = false;
      for (CLI::Option* opt : Options(sub)) {
        if (opt == sub.get_help_ptr() || (opt->get_positional() ? "" : opt->get_group()) != group) {
          continue;
        }
        if (!headed) {
          out << ".PP\n.I " << Roff(group.empty() ? std::string("Argumentos") : group) << "\n";
          headed = true;
        }
        out << ".TP\n.B " << Roff(OptionLabel(opt, sub)) << "\n"
            << Roff(opt->get_description()) << "\n";
      }
    }
  }
  out << ".SH \"OPÇÕES GERAIS\"\n"
      << ".TP\n.B \\-h, \\-\\-help\n"
      << Roff(app.get_help_ptr()->get_description())
      << " (também depois de um subcomando; igual a \\fBtillvox help\\fR \\fISUBCOMANDO\\fR).\n"
      << ".TP\n.B \\-\\-version\nMostra a versão do programa, lida do registro de versão do "
         "próprio executável, e sai.\n";

  out << ".SH \"ROTEIROS DE IMPRESSÃO\"\n"
      << "O roteiro de \\fBtillvox run\\fR é um texto UTF-8 com uma operação por linha (fim de "
         "linha LF ou CR LF). Linhas em branco e linhas cujo primeiro caractere visível é "
         "\\fB#\\fR são ignoradas. Uma linha é o nome da operação (maiúsculas e minúsculas não "
         "importam) seguido de seus argumentos, separados por espaços ou tabulações.\n"
      << ".PP\n"
      << "Textos vão entre aspas duplas, com os escapes \\fB\\e\\e\\fR, \\fB\\e\"\\fR, "
         "\\fB\\er\\fR, \\fB\\en\\fR, \\fB\\et\\fR, \\fB\\e0\\fR e \\fB\\exHH\\fR (um byte de "
         "valor hexadecimal HH, para bytes que não são UTF-8). Quantidades \\fIn\\fR são "
         "decimais de 0 a 255. Os nomes de valores (\\fBfwNormal\\fR, \\fBcsC\\fR, "
         "\\fBtaCenter\\fR, \\fBfsBold\\fR, \\fBtrue\\fR) são os da biblioteca.\n"
      << ".PP\n"
      << "O roteiro inteiro é lido antes de o dispositivo ser aberto: uma linha errada é "
         "informada como \\fBlinha\\fR \\fIN\\fR\\fB:\\fR e o motivo, e nada é enviado "
         "(código de saída 2). Uma operação que falha interrompe o roteiro; o que foi enviado "
         "antes fica enviado e o dispositivo é fechado (código de saída 1).\n"
      << ".PP\nOperações:\n";
  for (const std::string& form : JobOperationForms()) {
    const std::string name = form.substr(0, form.find(' '));
    const auto text = kOperationText.find(name);
    out << ".TP\n.B " << Roff(form) << "\n"
        << (text == kOperationText.end() ? std::string() : Roff(text->second) + "\n");
  }
  out << ".PP\nUm roteiro completo:\n.PP\n.RS\n.nf\n" << Roff(example) << ".fi\n.RE\n";

  // The built-in models, in the order every list shows them.
  std::vector<TPrinterNameEntry> models;
  GetPrinterNames(models);
  out << ".SH MODELOS\n"
      << "Os modelos registrados, na ordem de \\fBtillvox models\\fR, que dá também as colunas, "
         "a linguagem de comandos e os recursos de cada um (\\fB\\-\\-format json\\fR):\n"
      << ".PP\n.nf\n";
  for (const TPrinterNameEntry& model : models) out << Roff(model.Name) << "\n";
  out << ".fi\n";

  out << ".SH \"CÓDIGOS DE SAÍDA\"\n"
      << "Os mesmos para todos os subcomandos:\n"
      << ".TP\n.B " << kExitDone << "\nFeito.\n"
      << ".TP\n.B " << kExitFailed
      << "\nO trabalho foi executado e falhou: o dispositivo não abriu, a impressora ou o "
         "spooler recusou, uma operação falhou, ou o arquivo de saída não pôde ser gravado; "
         "com \\fBrender \\-\\-check\\fR, o recibo tem algum problema marcado.\n"
      << ".TP\n.B " << kExitUsage
      << "\nA linha de comando ou o roteiro está errado, ou o roteiro não poderia ser "
         "executado inteiro no modelo (uma operação que o modelo não tem, dados além dos seus "
         "limites, uma imagem que não pode ser lida, um arquivo de \\fB\\-\\-preview\\fR que "
         "não pode ser gravado): a mensagem diz a linha e o motivo; nada foi aberto nem "
         "gravado.\n"
      << ".TP\n.B " << kExitNotReady
      << "\nA impressora não está pronta; com \\fBidentify\\fR, não respondeu no tempo de "
         "\\fB\\-\\-timeout\\fR.\n";

  out << ".SH EXEMPLOS\n.nf\n"
      << Roff(
             "tillvox models --format tsv\n"
             "tillvox run --model \"Epson TM-T20\" --device Balcao recibo.job\n"
             "tillvox run --model \"Daruma DR800\" --device COM1 --speed 9600 --parity Nenhuma "
             "recibo.job\n"
             "tillvox demo full --model \"Elgin i9\" --device ./recibo.prn --preview recibo.png\n"
             "tillvox render --model \"Epson TM-T20\" ./recibo.prn -o recibo.png\n"
             "tillvox danfe --model \"Bematech MP-4200 TH\" --device Balcao nfce.xml\n"
             "tillvox danfe --model \"Xprinter XP-58\" --device COM3 --resumido - < nfce.xml\n"
             "tillvox serve --model \"Epson TM-T20\" --listen 127.0.0.1:9100 --out trabalhos\n"
             "tillvox identify --device socket://127.0.0.1:9100\n"
             "tillvox status --model \"Star TSP143\" --device socket://127.0.0.1:9100\n"
             "tillvox identify --device /dev/ttyUSB0 --speed 9600\n")
      << ".fi\n"
      << ".SH \"VEJA TAMBÉM\"\n.BR lp (1),\n.BR lpstat (1)\n";
}

// Words for _tillvox_words: one per line, as a bash $'...' string.
std::string WordList(const std::vector<std::string>& words) {
  std::string out = "$'";
  for (const std::string& word : words) {
    if (out.size() > 2) out += "\\n";
    for (const char c : word) {
      if (c == '\'' || c == '\\') out += '\\';
      out += c;
    }
  }
  return out + "'";
}

// The shell functions the completion is made of. Words are offered as they
// are and readline quotes them (complete -o filenames): with backslashes, or
// inside the quote the user opened, so that "Elgin i9" reaches the program as
// one argument whichever way it was typed.
constexpr char kCompletionHelpers[] =
    R"bash(# bash completion for tillvox; generated by tillvox_docs from the program's parser.
_tillvox_words() {
  # Offers the lines of $1 that start with the current word.
  local word
  while IFS= read -r word; do
    [[ -n $word && $word == "$cur"* ]] && COMPREPLY+=("$word")
  done <<<"$1"
  return 0
}
_tillvox_files() {
  # Paths (directories only with -d) that start with the current word.
  mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen "${1:--f}" -- "$cur")
}
_tillvox_device() {
  # An installed printer, a port, a network printer or a file.
  _tillvox_words "$("$program" devices --format tsv 2>/dev/null | cut -f1 | grep -v '^<')"
  _tillvox_words socket://
  _tillvox_files
  # socket:// alone is only the start of an address.
  if [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == socket:// ]]; then compopt -o nospace; fi
}
_tillvox_dequote() {
  # The word as the program will receive it: quotes and backslashes removed.
  local in=$1 c q= i
  _tillvox_plain=
  for ((i = 0; i < ${#in}; i++)); do
    c=${in:i:1}
    if [[ $q == "'" ]]; then
      if [[ $c == "'" ]]; then q=; else _tillvox_plain+=$c; fi
    elif [[ $c == '\' ]]; then
      if [[ -n $q && ${in:i+1:1} != [\"\\\$\`] ]]; then
        _tillvox_plain+=$c
      else
        i=$((i + 1))
        _tillvox_plain+=${in:i:1}
      fi
    elif [[ $c == '"' ]]; then
      if [[ -n $q ]]; then q=; else q='"'; fi
    elif [[ $c == "'" && -z $q ]]; then
      q="'"
    else
      _tillvox_plain+=$c
    fi
  done
}
_tillvox() {
  local cur prev words cword sub= i typed
  if declare -F _get_comp_words_by_ref >/dev/null; then
    # bash-completion's: "socket", ":" and "//host" back in one word.
    _get_comp_words_by_ref -n : cur prev words cword
  else
    cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    words=("${COMP_WORDS[@]}") cword=$COMP_CWORD
  fi
  # --option=value completes the value.
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]]; then
    prev=${words[cword - 2]}
  fi
  typed=$cur
  _tillvox_dequote "$cur"
  cur=$_tillvox_plain
  local program=${words[0]}
  COMPREPLY=()
  _tillvox_complete
  # Readline replaces only what follows the last colon of the word.
  if [[ $typed == *:* && $COMP_WORDBREAKS == *:* ]]; then
    local colon=${cur%"${cur##*:}"}
    COMPREPLY=("${COMPREPLY[@]#"$colon"}")
  fi
  return 0
}
)bash";

// The bash completion: subcommands, options, the values of options that
// accept a few words, model names and devices (asked of the program itself,
// so installed printers appear), paths where an option takes a path.
void WriteCompletion(CLI::App& app, std::ostream& out) {
  std::string subNames;
  for (const CLI::App* sub : Subcommands(app))
    subNames += (subNames.empty() ? "" : "|") + sub->get_name();
  out << kCompletionHelpers
      << "_tillvox_complete() {\n"
         "  for ((i = 1; i < cword; i++)); do\n"
         "    case ${words[i]} in\n"
         "      "
      << subNames
      << ") sub=${words[i]}; break ;;\n"
         "    esac\n"
         "  done\n"
         "  case $sub in\n"
         "    '')\n";
  std::vector<std::string> top;
  for (const CLI::App* sub : Subcommands(app)) top.push_back(sub->get_name());
  top.push_back("--help");
  top.push_back("--version");
  out << "      _tillvox_words " << WordList(top) << " ;;\n";
  for (const CLI::App* constSub : Subcommands(app)) {
    CLI::App& sub = *app.get_subcommand(constSub->get_name());
    out << "    " << sub.get_name() << ")\n      case $prev in\n";
    std::vector<std::string> flags;
    CLI::Option* positional = nullptr;
    for (CLI::Option* opt : Options(sub)) {
      if (opt->get_positional()) {
        if (!positional) positional = opt;
        continue;
      }
      std::string names;
      // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict, falsely)
      // about "literal" + std::string temporaries here.
      const auto addName = [&names](const char* dashes, const std::string& n) {
        if (!names.empty()) names += '|';
        names += dashes;
        names += n;
      };
      for (const std::string& n : opt->get_lnames()) {
        if (std::find(flags.begin(), flags.end(), "--" + n) == flags.end()) {
          flags.push_back("--" + n);
        }
        addName("--", n);
      }
      for (const std::string& n : opt->get_snames()) addName("-", n);
      if (opt->get_expected_max() == 0) continue;  // a flag: no value follows
      const std::vector<std::string> lnames = opt->get_lnames();
      const std::string lname = lnames.empty() ? std::string() : lnames.front();
      std::vector<std::string> choices = Choices(opt);
      if (choices.empty()) choices = SerialOptionWords(lname);
      out << "        " << names << ") ";
      if (lname == "model") {
        out << "_tillvox_words \"$(\"$program\" models --format tsv 2>/dev/null | cut -f1)\"";
      } else if (lname == "device") {
        out << "_tillvox_device";
      } else if (!choices.empty()) {
        out << "_tillvox_words " << WordList(choices);
      } else if (lname == "out") {
        out << "_tillvox_files -d";
      } else if (lname == "preview" || lname == "output") {
        out << "_tillvox_files";
      } else {
        out << ":";  // a number or a text: nothing to offer
      }
      out << "; return ;;\n";
    }
    out << "      esac\n"
        << "      if [[ $cur == -* ]]; then _tillvox_words " << WordList(flags) << "; return; fi\n";
    const std::vector<std::string> choices =
        positional ? Choices(positional) : std::vector<std::string>{};
    if (!choices.empty()) {
      out << "      _tillvox_words " << WordList(choices) << " ;;\n";
    } else if (positional) {
      out << "      _tillvox_files ;;\n";
    } else {
      out << "      ;;\n";
    }
  }
  out << "  esac\n}\ncomplete -o filenames -F _tillvox tillvox\n";
}

}  // namespace
}  // namespace tillvox::cli

int main(int argc, char** argv) {
  using namespace tillvox::cli;
  if (argc < 3) {
    std::cerr << "uso: tillvox_docs man|bash SAÍDA [EXEMPLO.job]\n";
    return kExitUsage;
  }
  try {
    tillvox::ApplyEmbeddedTranslations();
    Program program = MakeProgram();
    std::ostringstream text;
    const std::string what = argv[1];
    if (what == "man" && argc == 4) {
      std::ifstream in(argv[3], std::ios::binary);
      const std::string example{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
      if (!in.eof() && !in.good()) throw std::runtime_error(std::string("cannot read ") + argv[3]);
      WriteManual(*program.app, example, text);
    } else if (what == "bash") {
      WriteCompletion(*program.app, text);
    } else {
      std::cerr << "uso: tillvox_docs man|bash SAÍDA [EXEMPLO.job]\n";
      return kExitUsage;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << text.str();
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return kExitFailed;
  }
  return kExitDone;
}
