#pragma once
// What a single format keeps with a font or a glyph beyond the model, for its
// own writer and the modules that know that format: values of the format's
// own types, which the model carries, copies and compares without knowing
// what they are.

#include <memory>
#include <utility>

namespace glyphmint {

// At most one value of each type. A type kept here is a plain value with
// ==, declared by the format it belongs to. Most fonts and glyphs keep none:
// then it is one null pointer, which costs a glyph nothing to make, move or
// drop.
class format_extras {
  public:
    format_extras() = default;
    format_extras(const format_extras& other) : first_(copy_of(other.first_.get())) {}
    format_extras& operator=(const format_extras& other) {
        if (this != &other) {
            first_ = copy_of(other.first_.get());
        }
        return *this;
    }
    format_extras(format_extras&&) noexcept = default;
    format_extras& operator=(format_extras&&) noexcept = default;
    ~format_extras() = default;

    // The value of type extra, or nullptr when none is kept.
    template <typename extra>
    const extra* find() const {
        for (const base* h = first_.get(); h != nullptr; h = h->next.get()) {
            if (h->tag() == &tag_of<extra>) {
                return &static_cast<const holder<extra>*>(h)->value;
            }
        }
        return nullptr;
    }

    // Keeps value, in place of a value of its type kept before.
    template <typename extra>
    void set(extra value) {
        erase<extra>();
        auto h = std::make_unique<holder<extra>>(std::move(value));
        h->next = std::move(first_);
        first_ = std::move(h);
    }

    // Drops the value of type extra, if one is kept.
    template <typename extra>
    void erase() {
        for (std::unique_ptr<base>* at = &first_; *at != nullptr; at = &(*at)->next) {
            if ((*at)->tag() == &tag_of<extra>) {
                *at = std::move((*at)->next);
                return;
            }
        }
    }

    // Drops every value.
    void clear() { first_.reset(); }

    bool empty() const { return first_ == nullptr; }

    // The same types kept, with equal values, in any order.
    bool operator==(const format_extras& other) const {
        return covered_by(other) && other.covered_by(*this);
    }

  private:
    // One address for each type: it tells the types apart without RTTI.
    template <typename extra>
    static constexpr char tag_of = 0;

    struct base {
        virtual ~base() = default;
        virtual const void* tag() const = 0;
        virtual std::unique_ptr<base> clone() const = 0;  // without next
        virtual bool equals(const base& other) const = 0;  // other of the same tag
        std::unique_ptr<base> next;
    };

    template <typename extra>
    struct holder final : base {
        explicit holder(extra v) : value(std::move(v)) {}
        const void* tag() const override { return &tag_of<extra>; }
        std::unique_ptr<base> clone() const override { return std::make_unique<holder>(value); }
        bool equals(const base& other) const override {
            return value == static_cast<const holder&>(other).value;
        }
        extra value;
    };

    static std::unique_ptr<base> copy_of(const base* h) {
        if (h == nullptr) {
            return nullptr;
        }
        std::unique_ptr<base> copy = h->clone();
        copy->next = copy_of(h->next.get());
        return copy;
    }

    // Every value here has an equal one of its type in other.
    bool covered_by(const format_extras& other) const {
        for (const base* h = first_.get(); h != nullptr; h = h->next.get()) {
            const base* o = other.first_.get();
            while (o != nullptr && o->tag() != h->tag()) {
                o = o->next.get();
            }
            if (o == nullptr || !h->equals(*o)) {
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<base> first_;
};

}  // namespace glyphmint
