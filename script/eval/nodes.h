// The nodes of a resolved script and the builders that choose each one's evaluating function
// by the types of its parts: expressions (expressions.cpp), calls (calls.cpp), the script's own
// methods (methods.cpp), arrays (arrays.cpp) and statements (statements.cpp). The resolver
// (resolver.cpp and the files beside it) calls the builders.
#pragma once

#include "library/builtins.h"
#include "eval/program.h"

#include <new>

namespace zrk::script {

Static StaticOf(const TypeTag &t);
Static StaticOf(Base b);

// ---- Expressions ----

struct ConstNode : Node {
    Value value;
};
struct VarNode : Node {
    int32_t slot = 0;
};
struct UnaryNode : Node {
    const Node *a = nullptr;
    Op op = Op::Negate;
};
struct BinaryNode : Node {
    const Node *a = nullptr, *b = nullptr;
    Op op = Op::Add;
    // Of an operand that is a variable, its slot; of a literal, its value: read from this node,
    // without a look at the operand's.
    int32_t wordA = 0, wordB = 0;
    double numberA = 0, numberB = 0;
};
// Evaluates `first` (what runs before the error), then raises the error; the error is also
// recorded in the program, which does not run while it has any.
struct ErrorNode : Node {
    std::vector<const Node *> first;
    std::string message;
};

Node *MakeConst(Program &p, Value v, Position at);
Node *MakeVar(Program &p, int32_t slot, const TypeTag &type, Position at);
Node *MakeUnary(Program &p, Op op, const Node *a, Position at);
Node *MakeBinary(Program &p, Op op, const Node *a, const Node *b, Position at);
Node *MakeError(Program &p, Position at, std::string message, std::vector<const Node *> first = {});
// ClassName(value): the object itself when it is of the class (Nil stays Nil), else an error.
Node *MakeCast(Program &p, const ClassInfo *cls, std::string name, const Node *value, Position at);
// value IsA ClassName; `cls` null for Object, which every object is.
Node *MakeIsA(Program &p, const ClassInfo *cls, const Node *value, Position at);
// Joining two Strings: the encoding the result is tagged with (the one both share, UTF-8 when
// they differ, an empty side's the other's), and the new host string itself.
uint32_t JoinedEncoding(const Value &l, const Value &r);
Value JoinStrings(const Value &l, const Value &r, Frame &f, Position at);
// v + a + b ...: its joins from the innermost out, when the leftmost operand is the variable in
// `slot`; none otherwise.
std::vector<const BinaryNode *> JoinsOnto(const Node &n, int32_t slot);

// ---- Calls ----

// The text that names a call in a fault ("the call of DECLARATION at FILE:LINE:COLUMN what"),
// kept by the node that makes the call and made again only when the declaration or property it
// names changes.
struct RunningText {
    const void *of = nullptr;
    KeptText text;
    const KeptText &For(const void *key, const char *doing, const std::string &name,
                        const std::string &site) {
        if (of != key || text.Text().empty()) {
            text.Set(doing + name + " at " + site);
            of = key;
        }
        return text;
    }
};

// Where a byref argument's new value goes: the variable written as the argument, if it is one.
struct WriteBack {
    int32_t slot = -1;
    TypeTag type;
    std::string name;
    Position at;
};

struct CallArgs {
    std::vector<const Node *> nodes;
    std::vector<WriteBack> back;
    bool known = true;     // every argument's type is known before the run: the overload is chosen once
    bool calls = false;    // an argument calls a plug-in, which may change a variable
    bool tooMany = false;  // more than kMaxArgs, which is the error: their count is not checked
};

struct BuiltinNode : Node {
    const Builtin *builtin = nullptr;
    std::vector<const Node *> args;
};

// A global method of a plug-in, or a member of an object: the declaration called is chosen once
// when the arguments' types are known, else at each call; the text that names the call in a
// fault is made once per declaration chosen.
struct GlobalNode : Node {
    const std::vector<const Signature *> *found = nullptr;
    const Signature *chosen = nullptr;
    std::string name, site;  // as written; "FILE:LINE:COLUMN name"
    CallArgs args;
    bool wantValue = true;
    mutable RunningText running;
};

struct MemberNode : Node {
    const Node *object = nullptr;
    std::string name, objectText, site;  // the member as written, its object as written, the call
    int nameId = -1;
    CallArgs args;
    bool wantValue = true;
    Position callAt;  // the call's own position, for "does not return a value"
    mutable const ClassInfo *cls = nullptr;
    mutable const MemberSet *set = nullptr;
    mutable const Signature *chosen = nullptr;
    mutable RunningText running;
    // `chosen`, when its words can be laid out straight from the arguments' typed functions, and
    // how each argument is laid out then.
    mutable const Signature *direct = nullptr;
    struct DirectWord {
        const Node *node;
        uint32_t word;  // where it goes, counted from the receiver's
        enum class As : uint8_t { Integer, Slot, Boolean, Double } as;
        int32_t slot;  // Slot: the Integer variable read in place
    };
    mutable std::vector<DirectWord> layout;
    int32_t objectSlot = -1;  // the receiver's slot, when it is a variable
};

struct NewNode : Node {
    const ClassInfo *cls = nullptr;
    const Builtin *maker = nullptr;  // the host's classes: the function that makes one
    std::string name, site;
    std::vector<const Node *> args;
};

struct HostMemberNode : Node {
    const HostMember *member = nullptr;
    std::vector<const Node *> args;
};

void SetBuiltin(BuiltinNode &n);
void SetGlobal(GlobalNode &n);
void SetMember(MemberNode &n);
void SetNew(NewNode &n);
void SetHostMember(HostMemberNode &n);
// Runs the call `n` and then raises "... does not return a value" when it gave none.
Node *MakeNeedsValue(Program &p, const Node *call, std::string message, Position at);

// "too many arguments: N given, a call takes at most kMaxArgs"
std::string TooManyArguments(size_t given);
// "NAME takes LEAST to MOST argument(s), given N" ("NAME takes LEAST ..." when the two are one);
// `between` joins the two.
std::string WrongCount(const std::string &name, size_t least, size_t most, size_t given,
                       const char *between = " to ");

// The arguments of one call: each lent by its node or held here until the call is over. An
// argument is lent only when no argument after it calls anything, which might store into the
// variable it is lent from. The resolver never makes a call of more than kMaxArgs; one that did
// would fail here.
class Evaluated {
public:
    Evaluated() = default;
    Evaluated(const Evaluated &) = delete;
    Evaluated &operator=(const Evaluated &) = delete;
    ~Evaluated() {
        for (size_t i = 0; i < held_; i++) Held(i)->~Value();
    }
    ArgList Run(const std::vector<const Node *> &args, Frame &f) {
        if (args.size() > kMaxArgs) throw ScriptError{args[0]->at, TooManyArguments(args.size())};
        size_t lend = args.size();  // from the last argument that calls something on
        while (lend > 0 && !args[lend - 1]->calls) lend--;
        for (size_t i = 0; i < args.size(); i++) {
            const Node &a = *args[i];
            if (a.ref && i + 1 >= lend) {
                ptrs_[i] = a.ref(a, f);
                continue;
            }
            new (Held(held_)) Value(a.eval(a, f));
            ptrs_[i] = Held(held_++);
        }
        return ArgList{ptrs_, args.size()};
    }

private:
    Value *Held(size_t i) { return reinterpret_cast<Value *>(storage_) + i; }
    const Value *ptrs_[kMaxArgs];
    size_t held_ = 0;
    alignas(Value) unsigned char storage_[kMaxArgs * sizeof(Value)];
};

// The byref arguments the call changed, stored into the variables written as the arguments.
void StoreBack(const CallArgs &args, ByrefResults &back, Frame &f);

// ---- The script's own methods ----

// A call of a Sub or Function of the script: the arguments go into the parameters' slots of a
// new frame, each converted to its parameter's type; what a ByRef parameter holds at the end
// goes back into the variable written as its argument.
// How an argument goes into its parameter's slot: as the word its typed function gives, or as a
// value converted to the parameter's type.
enum class PassAs : uint8_t { Value, Integer, Double };
struct MethodCallNode : Node {
    const Method *method = nullptr;
    std::vector<const Node *> args;
    std::vector<WriteBack> back;  // per parameter; slot -1 when nothing goes back
    bool backs = false;           // some parameter's value goes back
    std::vector<PassAs> pass;     // per argument
    Value initial;                // a Function's result as it starts, when a scalar; else Nil
};
void SetMethodCall(MethodCallNode &n);

// The most calls of the script's own methods in progress at once.
constexpr int kMaxCallDepth = 10000;

// ---- Arrays ----

// a(i), an element read.
struct ElementNode : Node {
    const Node *array = nullptr, *index = nullptr;
    std::string name;  // the array as written
    // The slots of an array and an index that are variables; -1 for another node.
    int32_t arraySlot = -1, indexSlot = -1;
};
Node *MakeElement(Program &p, const Node *array, const Node *index, std::string name, Position at);
// Whether `n` is an element of an Integer array variable at an index variable: an ElementNode
// whose two slots are set.
bool IntegerElementInSlots(const Node &n);

// The arguments of a ParamArray parameter as one new array of its element type.
Node *MakeArrayOf(Program &p, const TypeTag &element, std::vector<const Node *> items, std::string what,
                  Position at);

enum class ArrayOp : uint8_t { Append, Insert, Remove, IndexOf, Pop, Sort, SortWith, Shuffle, Ubound };
struct ArrayMethod {
    const char *name;
    ArrayOp op;
    size_t minArgs, maxArgs;
    bool result;
};
const ArrayMethod *FindArrayMethod(const std::string &name);
std::vector<std::string> ArrayMethodNames();

// a.Append v, a.Insert i, v, a.Remove i, a.IndexOf(v[, from]), a.Pop, a.Sort, a.SortWith b, c...,
// a.Shuffle, a.Ubound
struct ArrayOpNode : Node {
    const ArrayMethod *method = nullptr;
    const Node *array = nullptr;
    std::vector<const Node *> args;
    std::string name, what;  // the array as written; "an element of NAME", for a mismatch
};
void SetArrayOp(ArrayOpNode &n);

// ---- Statements ----

// One name of a Dim: its slot and type, and what starts it (an initial value, a New, its
// type's default), or the error it raises.
struct DimOp {
    int32_t slot = -1;
    TypeTag type;
    std::string name;
    const Node *init = nullptr;  // an initial value, or a NewNode
    bool isNew = false;
    bool array = false;
    const Node *bound = nullptr;  // an array's upper bound; null: none, the array starts empty
    Position at;                  // of the initial value (or of the bound)
    std::string failure;          // when not empty: the error, raised at `at`
    // An Integer started from an Integer, a Double from a number: the word itself, no value made.
    enum class Start : uint8_t { Value, Integer, Double } start = Start::Value;
};

struct DimStmt : Statement {
    std::vector<DimOp> ops;
};
struct AssignStmt : Statement {
    const Node *value = nullptr;
    int32_t slot = 0;
    int32_t word = 0;  // v = v + x: x's slot, or its value when a literal
    TypeTag type;
    std::string name;
    Position target;
    std::vector<const BinaryNode *> joins;  // s = s + a + b: the joins that append a and b to s
};
struct SetMemberStmt : Statement {
    const Node *value = nullptr, *object = nullptr;
    std::string name, objectText, site;
    int nameId = -1;
    CallArgs args;
    Position member;
    mutable RunningText running;
};
struct EvalStmt : Statement {
    const Node *call = nullptr;
};
struct IfStmt : Statement {
    std::vector<const Node *> conditions;
    std::vector<Body> bodies;  // one per condition, then the Else body if any
};
struct ForStmt : Statement {
    int32_t slot = 0;
    TypeTag type;
    std::string name;
    Position target;
    const Node *from = nullptr, *to = nullptr, *step = nullptr;
    Body body;
};
struct LoopStmt : Statement {
    const Node *condition = nullptr;  // null: none
    bool until = false, testAtEnd = false, isWhile = false;
    Body body;
};
struct FlowStmt : Statement {
    Flow flow = Flow::Normal;
};
struct PrintStmt : Statement {
    const Node *value = nullptr;
};
// Return value, in a Function: the value into the frame's result slot.
struct ReturnStmt : Statement {
    const Node *value = nullptr;
    TypeTag type;
    std::string what;  // "the result of NAME", for a mismatch
    // A value that is an Integer variable: its slot.
    int32_t slot = -1;
};
// Select Case: the value tested is kept in a slot of its own while the Cases compare with it.
struct SelectStmt : Statement {
    int32_t slot = 0;
    const Node *value = nullptr;
    std::vector<std::vector<const Node *>> tests;  // per Case: true when any of them is
    std::vector<Body> bodies;                      // per Case, then the Case Else body if any
    // When every test is `= an Integer literal` of an Integer value: the literals, per Case.
    std::vector<std::vector<int32_t>> literals;
};
// a(i) = value
struct SetElementStmt : Statement {
    const Node *array = nullptr, *index = nullptr, *value = nullptr;
    std::string name, what;  // the array as written; "an element of NAME", for a mismatch
    // The slots of an array and an index that are variables; -1 for another node.
    int32_t arraySlot = -1, indexSlot = -1;
};
struct RedimStmt : Statement {
    int32_t slot = 0;
    const Node *bound = nullptr;
    std::string name;
};
// For Each v In array: `owns` when the loop declares v, which it then clears at its end.
struct ForEachStmt : Statement {
    int32_t slot = 0;
    TypeTag type;
    std::string name;
    bool owns = false;
    Position target;
    const Node *array = nullptr;
    Body body;
};

// Static in a method: its Dim runs once, on the method's first pass over it; from then on each
// call starts with the values the last call left in its slots.
struct StaticStmt : Statement {
    const Method *method = nullptr;
    size_t first = 0, count = 0;  // its locals among method->statics
    const Statement *dim = nullptr;
};
void SetStatic(StaticStmt &s);
// Try ... Catch ... Finally ... End Try (and a method's Exception handlers, which are its Catches).
struct CatchClause {
    int32_t slot = -1;               // the variable it declares; -1 for a bare Catch
    TypeTag type;                    // of the variable
    const ClassInfo *cls = nullptr;  // the class it catches, with those below it; null: every one
    Body body;
};
struct TryStmt : Statement {
    Body body;
    std::vector<CatchClause> catches;
    Body finally;
};
struct RaiseStmt : Statement {
    const Node *value = nullptr;
};
void SetTry(TryStmt &s);
void SetRaise(RaiseStmt &s);

void SetDim(DimStmt &s);
void SetAssign(AssignStmt &s);
// s = s + a ...: appended in place where the variable holds the only reference to its string
// (appends.cpp); false, nothing set, for any other assignment.
bool SetAppend(AssignStmt &s);
void SetSetMember(SetMemberStmt &s);
void SetEval(EvalStmt &s);
void SetIf(IfStmt &s);
void SetFor(ForStmt &s);
void SetLoop(LoopStmt &s);
void SetFlow(FlowStmt &s);
void SetPrint(PrintStmt &s);
void SetReturn(ReturnStmt &s);
void SetSelect(SelectStmt &s);
void SetSetElement(SetElementStmt &s);
void SetRedim(RedimStmt &s);
void SetForEach(ForEachStmt &s);

// A value stored into a variable (or an element, or a parameter) of a declared type, converted as
// the type says; an error at `at` when it cannot be.
void StoreValue(Binding &b, Value &var, const TypeTag &type, const std::string &name, Value v, Position at);
void Store(Frame &f, int32_t slot, const TypeTag &type, const std::string &name, Value v, Position at);
// A loop's body ended with `f`: stop the loop for a bare Exit or its own kind, pass on others.
// A Continue of the loop (a bare one, or one of its own kind) goes on with its next pass.
Flow AfterBody(Flow f, Flow own, bool &stop);
Flow ContinueOf(Flow own);  // ExitFor: ContinueFor, and so on
// A condition's truth: a Boolean, else an error at the condition.
bool Truth(const Node &n, Frame &f);
// Whether = would answer True for the two (False for values it cannot compare).
bool Equal(const Value &a, const Value &b);
// How < orders two Strings: without regard to letter case, as the host does; -1, 0 or 1.
int CompareStrings(const Value &a, const Value &b);

}  // namespace zrk::script
