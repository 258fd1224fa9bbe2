// The example design: a counter, a FIFO fed by it and a traffic-light
// controller, with parameter overrides of several widths and attributes on
// the instances, some of them written wrong on purpose.
module top (
    input  wire        clk,
    input  wire        rst_n,
    input  wire        pop,
    output wire [15:0] data,
    output wire        empty,
    output wire [2:0]  lights
);
    wire [15:0] count;
    wire        full;

    (* zelmar_attribute = "-name KEEP_HIERARCHY ON" *)
    counter #(
        .WIDTH(16),
        .WRAP(128'h1_0000_0000_0000_0000),
        .STEP(3)
    ) u_counter (.clk(clk), .rst_n(rst_n), .enable(!full), .count_q(count));

    (* zelmar_attribute = "-name RAM_STYLE logic -to storage; -name MAX_FANOT 4" *)
    fifo #(
        .WIDTH(16),
        .DEPTH(64),
        .ADDR_BITS(6),
        .MODE("registered")
    ) u_fifo (
        .clk(clk), .rst_n(rst_n),
        .push(1'b1), .push_data(count), .full(full),
        .pop(pop), .pop_data(data), .empty(empty)
    );

    (* zelmar_attribute = "-name PRESERVE_REGISTER ON -to state;" *)
    traffic_fsm #(
        .GREEN_CYCLES(60),
        .MASK(4'b10z1)
    ) u_lights (.clk(clk), .rst_n(rst_n), .lights(lights));
endmodule
