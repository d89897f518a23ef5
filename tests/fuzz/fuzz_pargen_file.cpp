// libFuzzer target: ParGen.xml, any bytes, through each of its readers (the parameter window and its
// checks, the image builder, the GSDML writer).
#include "bankbuilder.h"
#include "fuzzinput.h"
#include "gsdmlvalues.h"
#include "pargencheck.h"
#include "pargenfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzInput::asFile(QStringLiteral("ParGen.xml"), data, size);
    ParGenValues values;
    if (ParGenFile::load(path, values) == ParGenFile::LoadResult::Loaded)
        (void)ParGenCheck::Controllo_Dati(values).render();
    GsdmlValues gsdml;
    (void)readGsdmlValues(path, gsdml, nullptr);
    BankBuilder builder;
    QString error;
    (void)builder.Build_Bank_Images(path, QString(), &error);
    return 0;
}
