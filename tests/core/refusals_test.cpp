// Every named refusal of the core reaches the boundary of the event loop as a `Refusal`, with
// its Portuguese message intact; faults do not.

#include "base/refusal.h"
#include "core/actions/page_load.h"
#include "core/app_config/app_config_exception.h"
#include "core/app_state/app_state_exception.h"
#include "core/assets/asset_exception.h"
#include "core/assets/icon_exception.h"
#include "core/backup/backup_service.h"
#include "core/edits/edit_exception.h"
#include "core/edits/source_edit.h"
#include "core/flutter_cli/flutter_sdk.h"
#include "core/history/git_runner.h"
#include "core/project/project_file_reader.h"
#include "core/project/project_pubspec_info.h"
#include "core/supabase/supabase_schema_exception.h"
#include "core/theme/theme_color_exception.h"
#include "core/update/update_exception.h"
#include "platform/child_process.h"
#include "yaml/yaml_exception.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

using namespace pavlune;
using namespace pavlune::core;
using namespace Qt::StringLiterals;

// OverlappingEditsError and PageWithoutStateError are checked at compile time not to derive from
// Refusal, so a handler that catches Refusal can never take either of them.
static_assert(!std::is_base_of_v<Refusal, OverlappingEditsError>);
static_assert(!std::is_base_of_v<Refusal, PageWithoutStateError>);
// A timeout is not a failed git command; a handler of git failures does not take it.
static_assert(!std::is_base_of_v<GitException, GitTimeoutException>);

// Each case is thrown through a std::function and caught by const Refusal&. A type that does not
// derive publicly and unambiguously from Refusal falls through to the catch (...) branch instead.
TEST(Refusals, EveryNamedRefusalIsCaughtAsRefusalWithItsMessage)
{
    // Each row pairs a label for the trace, a thrower and the exact text the caught Refusal must
    // report.
    const struct
    {
        const char *type;
        std::function<void()> raise;
        // For the positioned YamlException the constructor builds this text from the source and an
        // offset. Offset 8 in "a: 1\nb: [\n" falls on '[', the fourth character of the second
        // line, which gives "linha 2, coluna 4".
        QString message;
    } cases[] = {
        {"YamlException", [] { throw yaml::YamlException(u"A lista em ações não existe."_s); },
         u"A lista em ações não existe."_s},
        {"YamlException at a place",
         [] { throw yaml::YamlException(u"a: 1\nb: [\n"_s, 8, u"a lista não terminou"_s); },
         u"YAML inválido na linha 2, coluna 4: a lista não terminou"_s},
        {"FlutterSdkException",
         [] { throw FlutterSdkException(u"Não foi possível ler a versão em /sdk/ação"_s); },
         u"Não foi possível ler a versão em /sdk/ação"_s},
        {"GitException", [] { throw GitException(u"Não há alterações para a versão."_s); },
         u"Não há alterações para a versão."_s},
        {"ProcessStartException",
         [] { throw platform::ProcessStartException(u"Não foi possível iniciar o instalador."_s); },
         u"Não foi possível iniciar o instalador."_s},
        {"GitTimeoutException",
         [] { throw GitTimeoutException(u"O Git não respondeu em 120 segundos (git ação)."_s); },
         u"O Git não respondeu em 120 segundos (git ação)."_s},
        {"SupabaseSchemaException",
         [] { throw SupabaseSchemaException(u"Falha de conexão segura com o Supabase."_s); },
         u"Falha de conexão segura com o Supabase."_s},
        {"SupabaseTransferException",
         [] {
             // The Reason travels with the exception, but only the text is compared here, so the
             // reason has no effect on how it is caught.
             throw SupabaseTransferException(
                 SupabaseTransferException::Reason::TimedOut,
                 u"O Supabase não respondeu a tempo; ação cancelada."_s);
         },
         u"O Supabase não respondeu a tempo; ação cancelada."_s},
        {"AssetException", [] { throw AssetException(u"Nome de arquivo inválido: ação.png"_s); },
         u"Nome de arquivo inválido: ação.png"_s},
        {"IconException",
         [] { throw IconException(u"Não foi possível decodificar a imagem do ícone."_s); },
         u"Não foi possível decodificar a imagem do ícone."_s},
        {"UpdateException",
         [] { throw UpdateException(u"Não foi possível baixar a atualização: conexão."_s); },
         u"Não foi possível baixar a atualização: conexão."_s},
        {"EditException", [] { throw EditException(u"Widget não encontrado (Ação/body)."_s); },
         u"Widget não encontrado (Ação/body)."_s},
        {"ThemeColorException",
         [] { throw ThemeColorException(u"Já existe uma cor chamada \"ação\"."_s); },
         u"Já existe uma cor chamada \"ação\"."_s},
        {"ProjectFileException",
         [] {
             // ProjectFileException takes a message and a path, and the expected text shows it
             // joins them as "message: path".
             throw ProjectFileException(u"Não foi possível abrir o arquivo (negação)"_s,
                                        u"/projetos/ação/pubspec.yaml"_s);
         },
         u"Não foi possível abrir o arquivo (negação): /projetos/ação/pubspec.yaml"_s},
        {"PubspecTypeException",
         [] { throw PubspecTypeException(u"O valor de \"name\" não é um texto: ação"_s); },
         u"O valor de \"name\" não é um texto: ação"_s},
        {"AppStateException",
         [] { throw AppStateException(u"Já existe uma variável chamada \"ação\"."_s); },
         u"Já existe uma variável chamada \"ação\"."_s},
        {"BackupException",
         [] { throw BackupException(u"Não foi possível copiar ação.dart para o backup."_s); },
         u"Não foi possível copiar ação.dart para o backup."_s},
        {"AppConfigException",
         [] { throw AppConfigException(u"O nome do aplicativo não pode ter quebra de linha."_s); },
         u"O nome do aplicativo não pode ter quebra de linha."_s},
    };
    for (const auto &c : cases) {
        // Failures inside the loop are labelled with the case's type name.
        SCOPED_TRACE(c.type);
        // Every message carries 'ã' so that an encoding of what() other than UTF-8 shows up as a
        // byte mismatch below. The assertion stops a new case from quietly using plain ASCII.
        ASSERT_TRUE(c.message.contains(u'ã')) << "the case must carry a letter outside ASCII";
        try {
            c.raise();
            // ADD_FAILURE records the failure and lets the loop go on to the remaining cases.
            ADD_FAILURE() << "nothing was thrown";
        } catch (const Refusal &refusal) {
            EXPECT_EQ(refusal.message(), c.message);
            // what() must return the message as UTF-8 bytes. QByteArray reads the const char* up
            // to its first NUL, so the two are compared in full.
            EXPECT_EQ(QByteArray(refusal.what()), c.message.toUtf8());
        } catch (...) {
            // Reached for anything thrown that is not a Refusal, including standard exceptions.
            ADD_FAILURE() << "not caught as a Refusal";
        }
    }
}
