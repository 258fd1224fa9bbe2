/*
 * Writes the file of saved port models and reads it back to compare. open writes the header with a
 * count of 0. set_model turns each module's port list into its persistence image once.
 * add_instance appends one record per instance as the walk hands it over, reusing its module's
 * image, and commit patches the real count at COUNT_OFFSET before putting the file in place. check
 * reopens the path and compares every record with the instance list and images kept in memory, so
 * it needs open, the walk and commit before it.
 */
#include "holva_elab_saved.h"

#include "holva_host/pdb.h"

#include <cstring>
#include <functional>

namespace {

const char MAGIC[8] = {'H', 'O', 'L', 'V', 'A', 'E', 'L', 'B'};
constexpr std::uint32_t VERSION = 2;
constexpr long COUNT_OFFSET = 12;  // after the magic and the version

// Little-endian: 0x01020304 is written as the bytes 04 03 02 01, the order READER::u32 puts back
// together.
void put_u32(HOLVA_ELAB_WRITER& out, std::uint32_t value)
{
    char bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    out.write(bytes, 4);
}

void put_bytes(HOLVA_ELAB_WRITER& out, const std::string& bytes)
{
    put_u32(out, static_cast<std::uint32_t>(bytes.size()));
    out.write(bytes);
}

// Reads what the file holds, never more than it holds.
class READER
{
public:
    // size is the file's length in bytes; m_left counts down as fields are read, so no read goes
    // past the file's end even when a stored length says otherwise.
    READER(std::FILE* in, std::uint64_t size) : m_in(in), m_left(size) {}

    bool u32(std::uint32_t* value)
    {
        unsigned char bytes[4];
        if (m_left < 4 || std::fread(bytes, 1, 4, m_in) != 4)
            return false;
        m_left -= 4;
        *value = 0;
        for (int i = 0; i < 4; ++i)
            *value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
        return true;
    }
    bool bytes(std::string* out)
    {
        std::uint32_t size = 0;
        // A stored length larger than what remains is refused before resizing, so a corrupt length
        // cannot make out grow beyond the file's size.
        if (!u32(&size) || size > m_left)
            return false;
        out->resize(size);
        // The buffer is only touched for a non-empty string; an empty name or image reads no
        // bytes.
        if (size != 0 && std::fread(&(*out)[0], 1, size, m_in) != size)
            return false;
        m_left -= size;
        return true;
    }
    // The 8 bytes are consumed even when they differ; the caller stops reading on false.
    bool magic()
    {
        char read[sizeof(MAGIC)];
        if (m_left < sizeof(MAGIC) || std::fread(read, 1, sizeof read, m_in) != sizeof read)
            return false;
        m_left -= sizeof read;
        return std::memcmp(read, MAGIC, sizeof MAGIC) == 0;
    }
    // Used after the last record to refuse trailing bytes.
    bool at_end() const { return m_left == 0; }

private:
    std::FILE* m_in;
    std::uint64_t m_left;
};

// Only a hash of each name is kept in memory; check hashes the name it reads back the same way,
// which holds within one run of the program.
std::uint64_t name_hash(const std::string& name)
{
    return std::hash<std::string>()(name);
}

// The image the persistence service stores for a model; empty when it
// cannot store it (error set).
std::string image_of(const HOLVA_PORT_LIST& model, std::string* error)
{
    PDB_WRITE_SEGMENT segment;
    if (!segment.write(&model)) {
        *error = segment.error();
        return std::string();
    }
    return std::string(segment.image().begin(), segment.image().end());
}

// Recurses into element constraints. Type 3, unsigned, 7:0 descending, packed, 8 bits, 2 states
// gives "c3u(7:0dp 8b 2s)"; with an element, " of " and its own text come before the closing
// parenthesis.
std::string describe(const HOLVA_CONSTRAINT* constraint)
{
    if (constraint == nullptr)
        return "none";
    std::string text = "c" + std::to_string(constraint->type()) + (constraint->is_signed() ? "s" : "u") + "(" +
                       std::to_string(constraint->left()) + ":" + std::to_string(constraint->right()) +
                       (constraint->ascending() ? "a" : "d") + (constraint->is_packed() ? "p" : "") + " " +
                       std::to_string(constraint->total_bits()) + "b " + std::to_string(constraint->num_states()) +
                       "s";
    if (constraint->element() != nullptr)
        text += " of " + describe(constraint->element());
    return text + ")";
}

}  // namespace

std::string holva_elab_describe_model(const HOLVA_PORT_LIST& model)
{
    std::string text;
    // Each port adds "name:mode", then o or n for ordered, ':' and its constraint, then ';'; a
    // null port adds "none;".
    for (unsigned i = 0; i < model.num_ports(); ++i) {
        const HOLVA_PORT* port = model.port_at(i);
        text += port == nullptr ? std::string("none")
                                : port->name() + ":" + std::to_string(port->mode()) + (port->ordered() ? "o" : "n") +
                                      ":" + describe(port->constraint());
        text += ";";
    }
    return text;
}

// Both vectors are indexed by module number, so every module passed to has_model, set_model and
// add_instance must be below the count given here.
HOLVA_ELAB_MODEL_STORE::HOLVA_ELAB_MODEL_STORE(size_t modules) : m_models(modules), m_images(modules) {}

bool HOLVA_ELAB_MODEL_STORE::open(const std::string& path, std::string* error)
{
    if (!m_file.open(path, error))
        return false;
    m_path = path;
    // The header is written at once; the count stays 0 until commit seeks back to fill it in.
    m_file.output().write(MAGIC, sizeof MAGIC);
    put_u32(m_file.output(), VERSION);
    put_u32(m_file.output(), 0);  // the count, once known
    return true;
}

void HOLVA_ELAB_MODEL_STORE::set_model(size_t module, std::unique_ptr<HOLVA_PORT_LIST> model)
{
    std::string error;
    // Made once per module and reused by every instance of it, in add_instance and again in check.
    m_images[module] = image_of(*model, &error);
    // Only the first failure is kept; after it add_instance stops writing records and commit
    // reports it.
    if (!error.empty() && m_error.empty())
        m_error = "the port model of an instance cannot be stored: " + error;
    m_models[module] = std::move(model);
}

void HOLVA_ELAB_MODEL_STORE::add_instance(const HOLVA_ELAB_INSTANCE_RESULT& instance, size_t module)
{
    // Counts past 32 bits are refused at commit; until then they wrap.
    const std::uint32_t parent =
        instance.parent == HOLVA_ELAB_INSTANCE_RESULT::NO_PARENT ? 0 : static_cast<std::uint32_t>(instance.parent + 1);
    // Recorded even when nothing is written, since commit's count and check's comparison come from
    // this list.
    m_instances.push_back(INSTANCE{name_hash(instance.name), parent, static_cast<std::uint32_t>(module)});
    // Without an open file, or after a failure, the record stays in memory only.
    if (m_file.output().stream() == nullptr || !m_error.empty())
        return;
    put_u32(m_file.output(), parent);
    put_bytes(m_file.output(), instance.name);
    put_bytes(m_file.output(), m_images[module]);
}

bool HOLVA_ELAB_MODEL_STORE::commit(std::string* error)
{
    if (!m_error.empty()) {
        *error = m_path + ": " + m_error;
        return false;
    }
    // The count field is 32 bits; UINT32_MAX itself is refused as well.
    if (m_instances.size() >= UINT32_MAX) {
        *error = m_path + ": more instances than the file can count";
        return false;
    }
    // The flush puts every buffered record into the stream before the seek rewrites bytes 12 to
    // 15. If the flush or the seek fails, the count is left as written and the result is
    // m_file.commit's.
    if (m_file.output().flush() && std::fseek(m_file.output().stream(), COUNT_OFFSET, SEEK_SET) == 0)
        put_u32(m_file.output(), static_cast<std::uint32_t>(m_instances.size()));
    return m_file.commit(error);
}

bool HOLVA_ELAB_MODEL_STORE::check(std::string* error) const
{
    // Reopens m_path itself, the file commit has put in place.
    std::FILE* in = std::fopen(m_path.c_str(), "rb");
    if (in == nullptr) {
        *error = m_path + ": " + std::strerror(errno);
        return false;
    }
    std::fseek(in, 0, SEEK_END);
    long size = std::ftell(in);
    std::fseek(in, 0, SEEK_SET);
    // A failed ftell gives a size of 0, so the first read fails and the file is reported as not
    // one of saved port models.
    READER reader(in, size < 0 ? 0 : static_cast<std::uint64_t>(size));
    std::uint32_t version = 0, count = 0;
    bool ok = true;
    // Magic, version 2 and count must all read; a count that is not the design's instance count
    // ends the check before any record is read.
    if (!reader.magic() || !reader.u32(&version) || version != VERSION || !reader.u32(&count)) {
        *error = m_path + ": not a file of saved port models";
        ok = false;
    } else if (count != m_instances.size()) {
        *error = m_path + ": holds " + std::to_string(count) + " models, the design has " +
                 std::to_string(m_instances.size());
        ok = false;
    }
    std::string name, image;
    // Records are compared in order with m_instances, which is in the walk's order; the messages
    // number models from 1.
    for (size_t i = 0; ok && i < count; ++i) {
        std::uint32_t parent = 0;
        if (!reader.u32(&parent) || !reader.bytes(&name) || !reader.bytes(&image)) {
            *error = m_path + ": cut short at model " + std::to_string(i + 1);
            ok = false;
            break;
        }
        const INSTANCE& instance = m_instances[i];
        // Names are compared by hash and parents as stored (plus one), so a record that is moved
        // or renamed fails here before its image is loaded.
        if (name_hash(name) != instance.name_hash || parent != instance.parent) {
            *error = m_path + ": model " + std::to_string(i + 1) + " is of " + name + " under model " +
                     std::to_string(parent) + ", not of instance " + std::to_string(i + 1) + " of the design";
            ok = false;
            break;
        }
        PDB_READ_SEGMENT segment(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
        // A segment that failed on construction is not read, and yields null.
        std::unique_ptr<HOLVA_PORT_LIST> loaded(segment.failed() ? nullptr : segment.read<HOLVA_PORT_LIST>());
        if (loaded == nullptr) {
            *error = m_path + ": model " + std::to_string(i + 1) + " (" + name + ") does not load: " + segment.error();
            ok = false;
            break;
        }
        // Stored again, the loaded model must give the elaborated model's
        // image byte for byte: every field the store holds is compared.
        std::string ignored;
        const std::uint32_t module = instance.module;
        // The loaded model is stored again and its image compared byte for byte with the module's
        // kept image; the error from storing it again is not reported.
        if (image_of(*loaded, &ignored) != m_images[module]) {
            // The descriptions are added only when they differ; equal descriptions with unequal
            // images point to a field the description does not show.
            std::string theirs = holva_elab_describe_model(*loaded), ours = holva_elab_describe_model(*m_models[module]);
            *error = m_path + ": model " + std::to_string(i + 1) + " (" + name + ") differs from the elaborated one" +
                     (theirs != ours ? " (" + theirs + " where " + ours + ")" : "");
            ok = false;
        }
    }
    // Checked only when every record matched.
    if (ok && !reader.at_end()) {
        *error = m_path + ": holds more than its models";
        ok = false;
    }
    // Every failure leaves the loop by break, not return, so the file is closed on every path.
    std::fclose(in);
    return ok;
}
