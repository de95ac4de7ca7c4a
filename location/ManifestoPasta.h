#pragma once
// The data folder's manifest (manifesto.txt): every file of the folder with its size and
// SHA-256, the model's method and the data's version, written by the tools that build the
// folder (pluviar-dados manifesto, and pluviar-treina whenever it writes a model). With it
// the folder vouches for itself: a file edited, replaced, added or deleted after the
// folder was built is refused by name, even when its values stay in every documented
// range. A folder without a manifest is an older one, read as before and said to be
// unverifiable.
//
// Format (UTF-8, "chave = valor" lines, '#' starts a comment):
//
//   formato       1
//   versao_dados  the first 16 hexadecimal digits of the SHA-256 of the "arquivo" lines
//                 (with their line ends): folders of the same version hold the same bytes
//   metodo        the model's method (modelo.ini's "metodo"), or "nenhum" when the folder
//                 has no model
//   arquivos      the number of "arquivo" lines, 1 to MaximoArquivosManifesto
//   arquivo       (one per file, sorted by name) sha256;tamanho;nome: 64 lowercase
//                 hexadecimal digits, the size in bytes, the bare file name
//
// The list is made from the folder's contents when the manifest is written, so a file a
// new version adds is listed by rebuilding, without a change here.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

inline constexpr char kArquivoManifesto[] = "manifesto.txt";
inline constexpr int MaximoArquivosManifesto = 1000;
inline constexpr qint64 LimiteArquivoManifesto = 1 << 20;

struct ArquivoManifesto {
    QString nome;
    qint64 tamanho = 0;
    QByteArray sha256; // 64 lowercase hexadecimal digits
};

struct Manifesto {
    QString versao;
    QString metodo;
    std::vector<ArquivoManifesto> arquivos; // sorted by name
};

// The command that rebuilds a folder and its manifest, for the messages.
QString ComandoReconstroiPasta(const QString& pasta);

// The SHA-256 of some bytes, in lowercase hexadecimal.
QByteArray Sha256Hex(const QByteArray& bytes);

// The manifest of the folder as it stands: every entry but the manifest and subfolders,
// hashed. EInOutError naming the file that cannot be read (a FIFO or a device among
// them) or is larger than LimiteArquivoMatriz.
Manifesto ManifestoDaPasta(const QString& pasta);

// The manifest's text: the same folder gives the same bytes.
QByteArray TextoManifesto(const Manifesto& manifesto);

// Writes the folder's manifest (QSaveFile). EInOutError as above, or when it cannot be
// written.
void GravaManifesto(const QString& pasta);

// Reads a manifest. EInOutError naming it when it cannot be read or breaks the format
// above (a key missing, repeated or unknown, a bad "arquivo" line, a name twice, a count
// or a version that does not match).
Manifesto LeManifesto(const QString& arquivo);

// The names of the folder's entries the manifest must list (all but the manifest and
// subfolders), sorted.
std::vector<QString> ArquivosDaPasta(const QString& pasta);

// Checks the folder against its manifest: the same names, and each file of the listed
// size and SHA-256. Returns why not, in Portuguese naming the file and the command that
// rebuilds the folder; empty when every file matches. Reads each file once (safely, see
// LeArquivoRegular).
QString ConfereManifesto(const Manifesto& manifesto, const QString& pasta);
