// to-image, from-image: profiles and codeplug image files without windows or
// a radio. An image file holds the 2148 bytes of the codeplug image exactly.

#include "cli/Batch.h"
#include "cli/Commands.h"
#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"
#include "model/ProfileDocument.h"
#include "settings/UserPrompt.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <optional>

namespace Cli {

namespace {

// One profile's image written as a write to a radio builds it, over `base`
// (a cleared image when none).
bool WriteOneImage(const QString &path, const QString &output, const std::optional<VirtualCP> &base,
                   std::optional<quint8> version)
{
    // The base is copied, so each profile in a batch starts from the same bytes, and a cleared
    // image is used when there is no --base.
    VirtualCP image = base.value_or(VirtualCP());
    // Opened as the program opens a file: the compatibility check first, then
    // the profile loaded from the file's text.
    CProfileDocument document(AppPrompt());
    if (!OpenProfile(document, path))
        return false;
    CRadioIdentity radio;
    // With --radio-codeplug-version, the number given is used. Otherwise it comes from the
    // profile's factory_setting codeplug_version, where text that is not a number gives 0.
    if (version) {
        radio.codeplugVersion = *version;
    } else {
        const CDataItem factory = document.Element(QStringLiteral("factory_setting"));
        radio.codeplugVersion = quint8(factory.GetAttributeValue(QStringLiteral("codeplug_version")).toUInt());
    }
    // The profile is laid over the copied image for this radio identity. Nothing reaches the disk
    // until WriteImageFile writes the whole image.
    document.GetVirtualCPData(image, radio);
    return WriteImageFile(output, image);
}

int RunToImage(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The image file to write."), QStringLiteral("IMAGE"));
    const QCommandLineOption outputDir(QStringLiteral("output-dir"),
                                       QStringLiteral("Write each FILE's image as DIR/NAME.img."), QStringLiteral("DIR"));
    const QCommandLineOption base(QStringLiteral("base"),
                                  QStringLiteral("Convert over this image instead of a cleared one."), QStringLiteral("IMAGE"));
    const QCommandLineOption radioVersion(QStringLiteral("radio-codeplug-version"),
                                          QStringLiteral("Codeplug version of the radio (default: the profile's)."),
                                          QStringLiteral("N"));
    parser.addOptions({output, outputDir, base, radioVersion});
    // kManyFiles accepts one file or more. Whether more than one is allowed is decided below, by
    // the output options.
    if (!ParseArguments(parser, QStringLiteral("to-image"), arguments, kManyFiles))
        return Usage;
    const QStringList files = parser.positionalArguments();
    // --output-dir alone selects batch mode. The next three checks leave exactly one mode: -o with
    // one file, or --output-dir with any number of files.
    const bool batch = parser.isSet(outputDir);
    if (batch && parser.isSet(output))
        return UsageError(QStringLiteral("to-image: give -o IMAGE or --output-dir DIR, not both"));
    if (!batch && !parser.isSet(output))
        return UsageError(QStringLiteral("to-image: -o IMAGE is required"));
    if (!batch && files.size() != 1)
        return UsageError(QStringLiteral("to-image: several files take --output-dir DIR; see tarncps-cli --help"));
    std::optional<quint8> version;
    if (parser.isSet(radioVersion)) {
        bool ok = false;
        // toUInt rejects signs, spaces and non-numbers. A number such as 300 parses but is refused
        // here, so the value always fits in a quint8.
        const uint n = parser.value(radioVersion).toUInt(&ok);
        if (!ok || n > 255)
            return UsageError(QStringLiteral("to-image: --radio-codeplug-version takes a number from 0 to 255"));
        version = quint8(n);
    }

    // The base joins the inputs, so -o can name neither a profile being converted nor the base
    // image.
    QStringList inputs = files;
    if (parser.isSet(base))
        inputs << parser.value(base);
    // Only single mode checks its output here. In batch mode each output is derived per file and
    // checked in the loop below.
    if (!batch && !CheckOutput(parser.value(output), inputs))
        return Failed;
    std::optional<VirtualCP> baseImage;
    // The base is read and checked once, before any profile is opened, and every file then reuses
    // it.
    if (parser.isSet(base)) {
        baseImage = ReadImageFile(parser.value(base));
        if (!baseImage)
            return Failed;
    }
    if (!batch) {
        // The language and installation are loaded only after the arguments, the output and the
        // base have passed.
        if (!LoadLanguageAndInstallation())
            return Failed;
        return WriteOneImage(files.front(), parser.value(output), baseImage, version) ? Success : Failed;
    }

    const QString folder = parser.value(outputDir);
    // The folder is prepared before anything is loaded, and one output path is built per input
    // with the img suffix.
    if (!PrepareOutputFolder(folder) || !LoadLanguageAndInstallation())
        return Failed;
    QStringList outputs;
    for (const QString &file : files)
        outputs << OutputFor(folder, file, QStringLiteral("img"));
    // Index i pairs files[i] with outputs[i]. The lambda answers false for a file whose image was
    // not written.
    return RunBatch(files, outputs, [&](int i) {
        // Absolute paths are compared, so "b.img" and "./b.img" count as the same file. A derived
        // output that is the base image is refused instead of being overwritten.
        if (parser.isSet(base) && QFileInfo(outputs[i]).absoluteFilePath() == QFileInfo(parser.value(base)).absoluteFilePath()) {
            PrintError(QStringLiteral("%1 is the --base image").arg(outputs[i]));
            return false;
        }
        return WriteOneImage(files[i], outputs[i], baseImage, version);
    });
}

int RunFromImage(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The profile file to write."), QStringLiteral("FILE"));
    parser.addOption(output);
    if (!ParseArguments(parser, QStringLiteral("from-image"), arguments, 1))
        return Usage;
    if (!parser.isSet(output))
        return UsageError(QStringLiteral("from-image: -o FILE is required"));
    const QString path = parser.positionalArguments().front();
    // The image itself is passed as an input, so -o cannot overwrite the file being read.
    if (!CheckOutput(parser.value(output), {path}))
        return Failed;
    const std::optional<VirtualCP> image = ReadImageFile(path);
    if (!image)
        return Failed;

    // Made as a new document is made from a radio just read, and saved as
    // the document saves it.
    if (!LoadLanguageAndInstallation())
        return Failed;
    CProfileDocument document(AppPrompt());
    // The || stops after a failed NewFromImage, so nothing is written. Either step leaves its
    // trace in LastTrace.
    if (!document.NewFromImage(*image) || !document.ApplySaveRulesAndWrite(parser.value(output))) {
        if (!document.LastTrace().isEmpty())
            PrintError(document.LastTrace().trimmed());
        return Failed;
    }
    return Success;
}

} // namespace

int ToImage(const QStringList &arguments)
{
    // Reporting turns a CTarnCPSException thrown while converting into its message, its trace and
    // Failed.
    return Reporting(RunToImage, arguments);
}

int FromImage(const QStringList &arguments)
{
    return Reporting(RunFromImage, arguments);
}

} // namespace Cli
